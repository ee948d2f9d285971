#pragma once
// rankd's network side: two listening sockets (ranking and app information), a few worker
// threads each running its own epoll loop over non-blocking connections. One request and one
// answer per connection, framed as a 4-byte little-endian length and a scrambled body.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/rankd/RankHandler.h"

namespace rankd {

struct ServerOptions {
    std::string listen = "127.0.0.1";
    uint16_t port = 6600;         // 0: any free port (tests)
    uint16_t appInfoPort = 6505;  // 0: any free port
    uint32_t scrambleKey = 0;
    int threads = 0;  // 0: one per core, at most 8
    // A request must arrive whole within this long of its first byte (a connection that sends
    // nothing, within this long of being accepted); the answer must be taken within this long.
    int peerTimeoutMs = 5000;
    // Open connections across all workers. A new connection beyond it drops the oldest one;
    // the limit is lowered to what the descriptor limit leaves room for.
    int maxConnections = 10000;
    int backlog = 1024;
    // Join ports other rankd processes of this user already listen on (SO_REUSEPORT: the
    // kernel spreads new connections over all of them); otherwise a port in use is refused.
    bool reusePort = false;
};

class RankServer {
public:
    RankServer(RankStorage& storage, ServerOptions options);
    ~RankServer();
    RankServer(const RankServer&) = delete;
    RankServer& operator=(const RankServer&) = delete;

    // Binds both ports and starts the workers; false (with a log line) when binding fails.
    bool start();
    // Stops accepting, finishes the requests already read, closes what is left after the peer
    // time-out, and joins the workers. Safe to call from any thread, more than once.
    void stop();

    uint16_t port() const { return m_boundPort; }
    uint16_t appInfoPort() const { return m_boundAppPort; }
    uint64_t served() const { return m_served.load(); }
    uint64_t dropped() const { return m_dropped.load(); }
    // Connections open right now, over all workers.
    uint64_t open() const { return m_open.load(); }
    // The connection limit in force (maxConnections, lowered to fit the descriptor limit).
    int connectionLimit() const { return m_limit; }

private:
    struct Worker;
    void run(Worker& w);

    RankStorage& m_storage;
    RankHandler m_handler;
    ServerOptions m_opt;
    uint16_t m_boundPort = 0;
    uint16_t m_boundAppPort = 0;
    std::mutex m_stopMutex;  // serialises stop() (and guards m_workers against it)
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<bool> m_stopping{false};
    std::atomic<uint64_t> m_served{0};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_open{0};
    int m_limit = 0;
};

}  // namespace rankd
