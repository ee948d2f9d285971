#include "net/SWL.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "net/VELClientLib.h"

namespace {
std::mutex g_initMutex;
int g_initCount = 0;

void reportError(const char* function) { QE_LOGW("%s err, %s", function, std::strerror(errno)); }

// Offline, every request fails to connect the same way: the first failure is logged, the rest
// stay quiet until a connection succeeds again.
std::atomic<bool> g_connectFailing{false};
void reportConnectError() {
    if (!g_connectFailing.exchange(true)) reportError("connect");
}

bool wouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

std::atomic<bool> g_abort{false};
thread_local const std::atomic<uint32_t>* t_cutoff = nullptr;

// The calling thread's cut-off, 0 when it has none.
uint32_t threadCutoff() { return t_cutoff ? t_cutoff->load() : 0; }

bool stopped() {
    if (g_abort.load()) return true;
    const uint32_t cut = threadCutoff();
    return cut != 0 && int32_t(VEL_CLIENT_LIB::GetTickCount() - cut) >= 0;
}

// Waits up to `ms` (negative: forever) for `events` on fd; true when ready. Waits in short
// slices so that an abort is seen at once.
bool waitFor(int fd, short events, int ms) {
    constexpr int kSlice = 20;
    for (;;) {
        if (stopped()) return false;
        int wait = ms < 0 || ms > kSlice ? kSlice : ms;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, wait);
        if (r != 0) return r > 0;
        if (ms >= 0) {
            ms -= wait;
            if (ms <= 0) return false;
        }
    }
}

// The time-out left of `timeoutMs` counted from `start`, cut to the deadline; 0 once spent
// (or aborted), -1 for no limit at all.
int remaining(uint32_t start, int timeoutMs, uint32_t deadline) {
    if (stopped()) return 0;
    const uint32_t now = VEL_CLIENT_LIB::GetTickCount();
    if (const uint32_t cut = threadCutoff(); cut && (!deadline || int32_t(cut - deadline) < 0)) deadline = cut;
    int64_t left = -1;
    if (timeoutMs > 0) left = std::max<int64_t>(0, int64_t(timeoutMs) - int64_t(uint32_t(now - start)));
    if (deadline) {
        const int64_t toDeadline = std::max<int64_t>(0, int32_t(deadline - now));
        left = left < 0 ? toDeadline : std::min(left, toDeadline);
    }
    return static_cast<int>(left);
}

bool addrToText(const sockaddr_in& sa, std::string& text) {
    char buf[20];
    SWL_inet_ntoa_r(ntohl(sa.sin_addr.s_addr), buf, sizeof buf);
    text = std::string(buf) + ":" + std::to_string(ntohs(sa.sin_port));
    return true;
}
}  // namespace

CSWL_Sock_Handle::~CSWL_Sock_Handle() { CSWL_Sock_Handle::Release(); }

bool CSWL_Sock_Handle::GetSockName(uint32_t& address, uint16_t& port) const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    address = ntohl(sa.sin_addr.s_addr);
    port = ntohs(sa.sin_port);
    return true;
}

bool CSWL_Sock_Handle::GetSockName(std::string& text) const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    return addrToText(sa, text);
}

void CSWL_Sock_Handle::Release() {
    if (m_fd < 0) return;
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_fd = -1;
}

int CSWL_TCP_Handle::Send(const void* data, int length) {
    if (m_fd < 0 || m_broken) return -1;
    ssize_t n = ::send(m_fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (wouldBlock(errno)) return 0;
    reportError("send");
    m_broken = true;
    return -1;
}

int CSWL_TCP_Handle::SendAll(const void* data, int length, int timeoutMs) {
    const auto* p = static_cast<const uint8_t*>(data);
    int done = 0;
    uint32_t start = VEL_CLIENT_LIB::GetTickCount();
    while (done < length && !m_broken) {
        int n = Send(p + done, length - done);
        if (n < 0) return -1;
        if (n > 0) {
            done += n;
            continue;
        }
        // Would block: wait for room, but never past the time-out counted from the call's start
        // nor past the request's deadline.
        int wait = remaining(start, timeoutMs, m_deadline);
        if (wait == 0) break;
        waitFor(m_fd, POLLOUT, wait);
    }
    return done;
}

int CSWL_TCP_Handle::Recv(void* buffer, int length) {
    if (m_fd < 0 || m_broken) return -1;
    ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
    if (n > 0) return static_cast<int>(n);
    if (n == 0) {
        m_broken = true;  // the peer closed: nothing more will come
        return -1;
    }
    if (wouldBlock(errno)) return 0;
    reportError("recv");
    m_broken = true;
    return -1;
}

int CSWL_TCP_Handle::RecvAll(void* buffer, int length, int timeoutMs) {
    auto* p = static_cast<uint8_t*>(buffer);
    int done = 0;
    uint32_t last = VEL_CLIENT_LIB::GetTickCount();
    while (done < length) {
        int n = Recv(p + done, length - done);
        if (n < 0) break;
        if (n > 0) {
            done += n;
            last = VEL_CLIENT_LIB::GetTickCount();
            continue;
        }
        int wait = remaining(last, timeoutMs, m_deadline);
        if (wait == 0) break;
        waitFor(m_fd, POLLIN, wait);
    }
    return done;
}

bool CSWL_TCP_Handle::GetPeerName(uint32_t& address, uint16_t& port) const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getpeername(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    address = ntohl(sa.sin_addr.s_addr);
    port = ntohs(sa.sin_port);
    return true;
}

bool CSWL_TCP_Handle::GetPeerName(std::string& text) const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getpeername(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    return addrToText(sa, text);
}

void SWL_SetAbort(bool abort) { g_abort.store(abort); }
bool SWL_Aborted() { return g_abort.load(); }
void SWL_SetThreadCutoff(const std::atomic<uint32_t>* cutoff) { t_cutoff = cutoff; }

void SWL_Init() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initCount++ != 0) return;
    // Only over the default action: a host process (a JVM) that handles SIGPIPE itself keeps its
    // handler, and the layer's own sends never raise the signal (MSG_NOSIGNAL).
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
}

void SWL_Quit() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initCount > 0) --g_initCount;
}

int SWL_InitCount() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    return g_initCount;
}

std::unique_ptr<CSWL_TCP_Handle> SWL_TCP_Connect1(uint16_t port, const char* address, uint16_t localPort,
                                                  int timeoutMs) {
    uint32_t addr = 0;
    if (!address || !SWL_inet_aton(address, addr)) {
        QE_LOGW("SWL_TCP_Connect1 err, bad address");
        return nullptr;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reportError("socket");
        return nullptr;
    }
    auto fail = [fd](const char* what) {
        if (std::strcmp(what, "connect") == 0) reportConnectError();
        else reportError(what);
        ::close(fd);
        return std::unique_ptr<CSWL_TCP_Handle>();
    };
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return fail("fcntl");
    if (localPort != 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(localPort);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail("bind");
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(addr);
    sa.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno == EISCONN) {
            // already connected counts as success
        } else if (errno == EINPROGRESS || errno == EAGAIN || errno == EINTR) {
            if (!waitFor(fd, POLLOUT, timeoutMs > 0 ? timeoutMs : -1)) {
                errno = ETIMEDOUT;
                return fail("connect");
            }
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
                errno = err ? err : errno;
                return fail("connect");
            }
        } else {
            return fail("connect");
        }
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (g_connectFailing.exchange(false)) QE_LOGI("connect ok again");
    return std::make_unique<CSWL_TCP_Handle>(fd, CSWL_TCP_Handle::STATE_CONNECTED);
}

bool SWL_inet_aton(const char* text, uint32_t& address) {
    in_addr a{};
    if (!text || ::inet_pton(AF_INET, text, &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

char* SWL_inet_ntoa_r(uint32_t address, char* buffer, size_t size) {
    in_addr a{};
    a.s_addr = htonl(address);
    if (!::inet_ntop(AF_INET, &a, buffer, static_cast<socklen_t>(size)) && size) buffer[0] = 0;
    return buffer;
}
