#pragma once
// Shared pieces of the net tests: a scratch directory, an in-process rankd on a loopback port,
// and a misbehaving loopback server that answers each request with a scripted fault.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/NetConfig.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "server/rankd/RankServer.h"
#include "server/rankd/SeedFile.h"
#include "server/rankd/SqliteRankStorage.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempFolder.h"

namespace nettest {

// The net tests' scratch folder.
class TempDir : public qelvar_test::TempFolder {
public:
    TempDir() : TempFolder("qelvar-net") {}
};

using qelvar_test::refusedPort;

// Short transport time-outs so fault cases finish quickly.
inline void useShortTimeouts(int ms = 250) { net::setTimeouts(net::NetTimeouts{ms, ms, ms, ms, ms}); }

inline bool waitUntil(const std::function<bool()>& cond, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

// The rankings of the game's casual modes (game 19, modes 1 to 6), as the sample seed gives them.
inline const char* kGameRankings =
    "ranking\t19_1_0_rank\t1\t0\t100000000\n"
    "ranking\t19_2_0_rank\t1\t0\t100000000\n"
    "ranking\t19_3_0_rank\t1\t0\t100000000\n"
    "ranking\t19_4_0_rank\t1\t0\t100000000\n"
    "ranking\t19_5_0_rank\t1\t0\t100000000\n"
    "ranking\t19_6_0_rank\t1\t0\t100000000\n";

// Server options for a rankd on free loopback ports with the client's scramble key.
inline rankd::ServerOptions loopbackOptions(int threads, int peerTimeoutMs) {
    rankd::ServerOptions o;
    o.port = 0;
    o.appInfoPort = 0;
    o.threads = threads;
    o.peerTimeoutMs = peerTimeoutMs;
    o.scrambleKey = net::scrambleKey();
    return o;
}

// A real rankd (storage and server) on free loopback ports, knowing the game's rankings.
class Rankd {
public:
    explicit Rankd(const std::string& dbPath, int peerTimeoutMs = 300, int maxConnections = 10000) : storage_(dbPath) {
        rankd::ServerOptions o = loopbackOptions(2, peerTimeoutMs);
        o.maxConnections = maxConnections;
        std::string err;
        rankd::loadSeedText(kGameRankings, storage_, err);
        server_ = std::make_unique<rankd::RankServer>(storage_, o);
        started_ = server_->start();
    }
    ~Rankd() { server_.reset(); }
    bool started() const { return started_; }
    uint16_t port() const { return server_->port(); }
    uint16_t appPort() const { return server_->appInfoPort(); }
    rankd::SqliteRankStorage& storage() { return storage_; }
    rankd::RankServer& server() { return *server_; }

private:
    rankd::SqliteRankStorage storage_;
    std::unique_ptr<rankd::RankServer> server_;
    bool started_ = false;
};

inline bool readFull(int fd, void* buf, size_t n, int ms) {
    auto* p = static_cast<uint8_t*>(buf);
    size_t got = 0;
    while (got < n) {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, ms) <= 0) return false;
        ssize_t r = ::recv(fd, p + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

inline void sendRaw(int fd, const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (r <= 0) return;
        off += static_cast<size_t>(r);
    }
}

// Frames an unscrambled body the way peers do.
inline std::string frame(std::string body) {
    SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
    std::string out;
    net::putU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

inline int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An unscrambled rank request body: header (`declared` payload length, the real one by
// default) and payload.
inline std::string request(uint32_t cmd, const std::string& payload, int64_t declared = -1, uint16_t kind = 1) {
    std::string b;
    net::putHeader(b, kind, cmd, static_cast<uint32_t>(declared < 0 ? int64_t(payload.size()) : declared));
    return b + payload;
}

// The identity block of a request from game 19.
inline std::string identity(int32_t flag, const char* dev) {
    std::string p;
    net::putI32(p, 19);
    net::putText(p, dev, 48);
    net::putI32(p, flag);
    return p;
}

// The rankd binary started with `args` (free ports asked for by the caller): its process and
// the ranking port from its ready line (0 when it did not get ready within 5 s).
struct RankdProcess {
    pid_t pid = -1;
    unsigned port = 0;
};
inline RankdProcess startRankd(const char* binary, const std::vector<std::string>& args) {
    RankdProcess p;
    int out[2];
    if (::pipe(out) != 0) return p;
    p.pid = ::fork();
    if (p.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::vector<std::string> all = {"rankd"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char ch;
    pollfd pf{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&pf, 1, 5000) == 1 && ::read(out[0], &ch, 1) == 1) line += ch;
    ::close(out[0]);
    unsigned app = 0;
    if (std::sscanf(line.c_str(), "rankd ready port=%u appinfo=%u", &p.port, &app) != 2) p.port = 0;
    return p;
}

// A loopback server that reads one framed request per connection and hands the connection,
// with the unscrambled request body, to a script. The script writes whatever fault it plays.
class ScriptedServer {
public:
    using Script = std::function<void(int fd, const std::string& request)>;
    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        fd_ = qelvar_test::listenOnFreePort(&port_);
        thread_ = std::thread([this] { loop(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }
    int connections() const { return connections_.load(); }

private:
    void loop() {
        while (!stop_) {
            pollfd pf{fd_, POLLIN, 0};
            if (::poll(&pf, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            connections_.fetch_add(1);
            uint8_t head[4];
            std::string body;
            if (readFull(c, head, 4, 1000)) {
                uint32_t n = net::getU32(head);
                if (n <= net::kMaxBodySize) {
                    body.resize(n);
                    if (!readFull(c, body.data(), n, 1000)) body.clear();
                    SPEncrypt2_0_Decode(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
                }
            }
            script_(c, body);
            ::close(c);
        }
    }

    Script script_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace nettest
