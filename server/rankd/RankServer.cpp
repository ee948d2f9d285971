#include "server/rankd/RankServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "server/rankd/LogLimit.h"

namespace rankd {
namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every worker has its own listening socket on the shared port (SO_REUSEPORT), so the kernel
// spreads new connections evenly and no worker waits on another's accept.
int listenOn(const std::string& address, uint16_t port, int backlog, uint16_t& bound) {
    in_addr a{};
    if (::inet_pton(AF_INET, address.c_str(), &a) != 1) {
        QE_LOGE("rankd: bad listen address %s", address.c_str());
        return -1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = a;
    sa.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0) {
        QE_LOGE("rankd: cannot listen on %s:%u: %s", address.c_str(), port, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    bound = ntohs(sa.sin_port);
    return fd;
}

std::string peerOf(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return "?";
    char buf[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &sa.sin_addr, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(ntohs(sa.sin_port));
}

struct Conn {
    bool app = false;
    bool writing = false;
    bool headerChecked = false;
    bool queued = false;   // a whole costly request waiting for its turn
    uint64_t seq = 0;      // accept order: the oldest connection is dropped first
    int64_t deadline = 0;  // the connection is dropped when it is still open at this time
    std::string in;
    std::string out;
    size_t outPos = 0;
};

// Drop lines are worth reading one by one, but a flood of slow peers must not flood the log:
// at most a few lines per second, then one line with the number left out.
// Costly requests answered per pass of a worker's loop, after the events of that pass.
constexpr int kCostlyPerPass = 4;

class DropLog {
public:
    void line(const std::string& peer, const char* why, int64_t now) {
        uint64_t leftOut = 0;
        if (!m_limit.allow(now, leftOut)) return;
        if (leftOut) QE_LOGW("rankd: %llu more peers dropped without a line", static_cast<unsigned long long>(leftOut));
        QE_LOGW("rankd: dropped %s: %s", peer.c_str(), why);
    }

private:
    LogLimit m_limit{20};
};

}  // namespace

struct RankServer::Worker {
    int epfd = -1;
    int wakeFd = -1;
    int listenFd = -1;
    int appFd = -1;
    // Held so that, out of descriptors with no peer to drop, a pending connection can still be
    // accepted and closed instead of leaving the listening socket readable for ever.
    int reserveFd = -1;
    size_t limit = 1;
    uint64_t nextSeq = 0;
    std::thread thread;
    std::unordered_map<int, Conn> conns;
    std::deque<std::pair<uint64_t, int>> order;   // (seq, fd) by accept; entries of closed ones are skipped
    std::deque<std::pair<uint64_t, int>> costly;  // (seq, fd) of queued requests, in arrival order
    DropLog dropLog;
    int64_t shortSince = 0;  // start of a descriptor shortage (0: none)
    uint64_t shortDrops = 0;
    ~Worker() {
        for (auto& [fd, c] : conns) ::close(fd);
        for (int fd : {listenFd, appFd, reserveFd, wakeFd, epfd})
            if (fd >= 0) ::close(fd);
    }
};

RankServer::RankServer(RankStorage& storage, ServerOptions options)
    : m_storage(storage), m_handler(storage), m_opt(std::move(options)) {}

RankServer::~RankServer() { stop(); }

namespace {

// SO_REUSEPORT would let a second rankd silently share a port already in use; a plain bind
// first finds that out, unless sharing is what was asked for.
bool portFree(const std::string& address, uint16_t port) {
    if (port == 0) return true;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    sa.sin_port = htons(port);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    if (!ok) QE_LOGE("rankd: port %u is in use: %s", port, std::strerror(errno));
    ::close(fd);
    return ok;
}

}  // namespace

bool RankServer::start() {
    if (!m_opt.reusePort && (!portFree(m_opt.listen, m_opt.port) || !portFree(m_opt.listen, m_opt.appInfoPort)))
        return false;
    int threads = m_opt.threads;
    if (threads <= 0) {
        threads = static_cast<int>(std::thread::hardware_concurrency());
        if (threads <= 0) threads = 2;
        if (threads > 8) threads = 8;
    }
    // Each connection is a descriptor; keep room for the listening sockets, epoll, the database
    // (writer, readers, WAL) and the log.
    int64_t limit = m_opt.maxConnections > 0 ? m_opt.maxConnections : 1;
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        int64_t room = static_cast<int64_t>(lim.rlim_cur) - 64 - 8 * threads;
        if (room < limit) {
            QE_LOGW("rankd: descriptor limit %llu allows %lld connections, not %d",
                    static_cast<unsigned long long>(lim.rlim_cur), static_cast<long long>(room), m_opt.maxConnections);
            limit = room > threads ? room : threads;
        }
    }
    m_limit = static_cast<int>(limit);
    for (int i = 0; i < threads; ++i) {
        auto w = std::make_unique<Worker>();
        w->limit = static_cast<size_t>((limit + threads - 1) / threads);
        w->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // The first socket fixes the port (it may be chosen by the kernel); the others join it.
        w->listenFd = listenOn(m_opt.listen, i == 0 ? m_opt.port : m_boundPort, m_opt.backlog, m_boundPort);
        w->appFd = listenOn(m_opt.listen, i == 0 ? m_opt.appInfoPort : m_boundAppPort, m_opt.backlog, m_boundAppPort);
        w->epfd = ::epoll_create1(EPOLL_CLOEXEC);
        w->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (w->listenFd < 0 || w->appFd < 0 || w->epfd < 0 || w->wakeFd < 0) {
            m_workers.clear();
            return false;
        }
        for (int fd : {w->listenFd, w->appFd, w->wakeFd}) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            if (::epoll_ctl(w->epfd, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
        }
        m_workers.push_back(std::move(w));
    }
    for (auto& w : m_workers) w->thread = std::thread(&RankServer::run, this, std::ref(*w));
    QE_LOGI("rankd: ranking on %s:%u, app information on %s:%u, %d threads, at most %d connections",
            m_opt.listen.c_str(), m_boundPort, m_opt.listen.c_str(), m_boundAppPort, threads, m_limit);
    return true;
}

void RankServer::stop() {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (m_workers.empty()) return;
    m_stopping = true;
    for (auto& w : m_workers) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(w->wakeFd, &one, sizeof one);
    }
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
    m_workers.clear();
    QE_LOGI("rankd: stopped after %llu answers, %llu peers dropped", static_cast<unsigned long long>(m_served.load()),
            static_cast<unsigned long long>(m_dropped.load()));
}

void RankServer::run(Worker& w) {
    const uint32_t key = m_opt.scrambleKey;
    const int64_t timeout = m_opt.peerTimeoutMs;
    bool listening = true;
    int64_t drainDeadline = 0;
    int64_t lastSweep = nowMs();
    epoll_event events[128];
    char buf[16384];

    auto close = [&](int fd) {
        ::close(fd);  // also leaves the epoll set
        w.conns.erase(fd);
        m_open.fetch_sub(1);
    };
    auto drop = [&](int fd, const char* why) {
        w.dropLog.line(peerOf(fd), why, nowMs());
        m_dropped.fetch_add(1);
        close(fd);
    };
    auto finish = [&](int fd) {
        close(fd);
        m_served.fetch_add(1);
    };
    // The oldest open connection: a valid request is answered within milliseconds, so whoever
    // has been here longest is the slowest peer.
    auto dropOldest = [&](const char* why) {
        while (!w.order.empty()) {
            auto [seq, fd] = w.order.front();
            w.order.pop_front();
            auto it = w.conns.find(fd);
            if (it != w.conns.end() && it->second.seq == seq) {
                drop(fd, why);
                return true;
            }
        }
        return false;
    };
    // Sends what is left of the answer; the connection ends once all of it is out.
    auto flush = [&](int fd, Conn& c) {
        while (c.outPos < c.out.size()) {
            ssize_t n = ::send(fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n > 0) {
                c.outPos += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                if (!c.writing) {
                    c.writing = true;
                    c.deadline = nowMs() + timeout;
                    epoll_event ev{};
                    ev.events = EPOLLOUT;
                    ev.data.fd = fd;
                    ::epoll_ctl(w.epfd, EPOLL_CTL_MOD, fd, &ev);
                }
                return;
            }
            drop(fd, "send failed");
            return;
        }
        finish(fd);
    };
    std::function<void(int, Conn&)> respond;
    auto readable = [&](int fd, Conn& c) {
        for (;;) {
            // One request per connection: reading past it only takes bytes nobody will use, so
            // the length and the body come in one receive whenever they arrived together.
            size_t want = sizeof buf;
            if (c.in.size() >= 4)
                want = std::min(want,
                                4 + size_t(net::getU32(reinterpret_cast<const uint8_t*>(c.in.data()))) - c.in.size());
            ssize_t n = ::recv(fd, buf, want, 0);
            if (n == 0) {
                drop(fd, "closed mid-request");
                return;
            }
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
                drop(fd, "receive failed");
                return;
            }
            // The whole request is due within the time-out of its first byte, however it drips.
            if (c.in.empty()) c.deadline = nowMs() + timeout;
            c.in.append(buf, static_cast<size_t>(n));
            if (c.in.size() < 4) continue;
            uint32_t len = net::getU32(reinterpret_cast<const uint8_t*>(c.in.data()));
            if (len == 0 || len > (c.app ? maxAppRequestSize() : maxRankRequestSize(net::CMD_SET_MISSION_POINTS))) {
                drop(fd, "absurd length prefix");
                return;
            }
            // Once the header is here, the length must fit its command: nothing longer than the
            // largest valid request of that command is buffered.
            if (!c.app && !c.headerChecked && c.in.size() >= 4 + net::kHeaderSize) {
                uint8_t head[net::kHeaderSize];
                std::memcpy(head, c.in.data() + 4, sizeof head);
                SPEncrypt2_0_Decode(head, sizeof head, key);
                if (len > maxRankRequestSize(net::getU32(head + 4))) {
                    drop(fd, "request longer than its command allows");
                    return;
                }
                c.headerChecked = true;
            }
            if (c.in.size() < 4 + size_t(len)) continue;
            c.in.resize(4 + size_t(len));
            auto* body = reinterpret_cast<uint8_t*>(c.in.data() + 4);
            SPEncrypt2_0_Decode(body, len, key);
            // Long lists wait for their turn behind the cheap requests, a few per pass of the
            // loop, so a flood of them delays a valid request by a few answers, not by all.
            if (!c.app && isCostlyRequest(body, len)) {
                c.queued = true;
                epoll_event ev{};
                ev.data.fd = fd;
                ::epoll_ctl(w.epfd, EPOLL_CTL_MOD, fd, &ev);
                w.costly.emplace_back(c.seq, fd);
                return;
            }
            respond(fd, c);
            return;
        }
    };
    // Also the drained queue of costly requests below.
    respond = [&](int fd, Conn& c) {
        {
            auto* body = reinterpret_cast<uint8_t*>(c.in.data() + 4);
            const size_t len = c.in.size() - 4;
            std::string reply, why;
            bool ok =
                c.app ? m_handler.handleAppInfo(body, len, reply, why) : m_handler.handleRank(body, len, reply, why);
            if (!ok) {
                drop(fd, why.c_str());
                return;
            }
            std::string().swap(c.in);
            c.out.clear();
            net::putU32(c.out, static_cast<uint32_t>(reply.size()));
            c.out += reply;
            SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(c.out.data() + 4), reply.size(), key);
            flush(fd, c);
        }
    };
    // Out of descriptors: make room by dropping the oldest peer; with none to drop, take the
    // pending connection on the reserve descriptor and close it, so the listening socket does
    // not stay readable (and the loop spinning) while nothing can be accepted. Logged once per
    // shortage.
    auto shortOfDescriptors = [&](int listenFd) {
        if (!w.shortSince) {
            w.shortSince = nowMs();
            w.shortDrops = 0;
            QE_LOGW("rankd: out of descriptors (%s) with %zu connections open, dropping the oldest peers",
                    std::strerror(errno), w.conns.size());
        }
        ++w.shortDrops;
        if (dropOldest("out of descriptors")) return;
        if (w.reserveFd >= 0) ::close(w.reserveFd);
        int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) ::close(c);
        w.reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    };
    auto acceptFrom = [&](int listenFd) {
        for (int k = 0; k < 64; ++k) {
            int c = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    shortOfDescriptors(listenFd);
                    continue;
                }
                break;
            }
            Conn conn;
            conn.app = listenFd == w.appFd;
            conn.seq = ++w.nextSeq;
            conn.deadline = nowMs() + timeout;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = c;
            if (::epoll_ctl(w.epfd, EPOLL_CTL_ADD, c, &ev) != 0) {
                ::close(c);
                continue;
            }
            w.order.emplace_back(conn.seq, c);
            w.conns.emplace(c, std::move(conn));
            m_open.fetch_add(1);
            if (w.conns.size() > w.limit) dropOldest("connection limit reached");
        }
    };

    for (;;) {
        if (m_stopping && listening) {
            // Stop taking new connections; finish the ones already here.
            ::epoll_ctl(w.epfd, EPOLL_CTL_DEL, w.listenFd, nullptr);
            ::epoll_ctl(w.epfd, EPOLL_CTL_DEL, w.appFd, nullptr);
            ::close(w.listenFd);
            ::close(w.appFd);
            w.listenFd = w.appFd = -1;
            listening = false;
            drainDeadline = nowMs() + timeout;
        }
        if (!listening && (w.conns.empty() || nowMs() >= drainDeadline)) break;
        int n = ::epoll_wait(w.epfd, events, 128, w.costly.empty() ? 100 : 0);
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == w.wakeFd) {
                uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(w.wakeFd, &v, sizeof v);
                continue;
            }
            if (fd == w.listenFd || fd == w.appFd) {
                acceptFrom(fd);
                continue;
            }
            auto it = w.conns.find(fd);
            if (it == w.conns.end()) continue;
            if (it->second.writing) flush(fd, it->second);
            else readable(fd, it->second);
        }
        for (int k = 0; k < kCostlyPerPass && !w.costly.empty(); ++k) {
            auto [seq, fd] = w.costly.front();
            w.costly.pop_front();
            auto it = w.conns.find(fd);
            if (it == w.conns.end() || it->second.seq != seq || !it->second.queued) continue;
            it->second.queued = false;
            respond(fd, it->second);
        }
        int64_t now = nowMs();
        if (now - lastSweep >= 100) {
            lastSweep = now;
            std::vector<int> late;
            for (auto& [fd, c] : w.conns)
                if (now >= c.deadline) late.push_back(fd);
            for (int fd : late)
                drop(fd, w.conns[fd].queued       ? "not answered within the time-out (busy)"
                         : w.conns[fd].in.empty() ? "silent past the time-out"
                                                  : "request not whole in time");
            while (!w.order.empty()) {
                auto it = w.conns.find(w.order.front().second);
                if (it != w.conns.end() && it->second.seq == w.order.front().first) break;
                w.order.pop_front();
            }
            if (w.shortSince && now - w.shortSince >= 1000) {
                QE_LOGW("rankd: descriptor shortage over after %lld ms, %llu peers dropped or refused for it",
                        static_cast<long long>(now - w.shortSince), static_cast<unsigned long long>(w.shortDrops));
                w.shortSince = 0;
            }
        }
    }
    std::vector<int> left;
    for (auto& [fd, c] : w.conns) left.push_back(fd);
    for (int fd : left) drop(fd, "server stopping");
}

}  // namespace rankd
