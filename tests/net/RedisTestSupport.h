#pragma once
// A private redis-server for the tests: started on a free loopback port in a scratch folder,
// nothing saved to disk, stopped (or paused, or killed) by the test. RedisCluster: three such
// servers in cluster mode joined into one cluster of three masters by redis-cli.
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/NetTestSupport.h"

namespace nettest {

// The binary named on PATH, or "" when there is none.
inline std::string binaryOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= p.size();) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// The redis-server on PATH, or "" when there is none.
inline std::string redisServerBinary() { return binaryOnPath("redis-server"); }

class RedisServer {
public:
    explicit RedisServer(std::vector<std::string> extra = {}) : extra_(std::move(extra)) {
        binary_ = redisServerBinary();
        if (!binary_.empty()) start(refusedPort());
    }
    ~RedisServer() { stop(); }
    bool running() const { return pid_ > 0; }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& dir() const { return dir_.path(); }

    // Starts again on the same port (after stop()).
    bool start(uint16_t port) {
        port_ = port;
        std::string p = std::to_string(port);
        std::vector<std::string> args = {
            binary_, "--port",       p,         "--bind",    "127.0.0.1",           "--save",
            "",      "--appendonly", "no",      "--dir",     dir_.path(),           "--daemonize",
            "no",    "--loglevel",   "warning", "--logfile", dir_.file("redis.log")};
        args.insert(args.end(), extra_.begin(), extra_.end());
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary_.c_str(), argv.data());
            ::_exit(127);
        }
        pid_ = pid;
        if (!waitUntil([&] { return ping(); }, 5000)) {
            stop();
            return false;
        }
        return true;
    }
    void stop(int sig = SIGTERM) {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    void pause() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }

    // One command on a fresh connection; the reply as text ("" for none, "ERR ..." for errors).
    std::string command(const std::vector<std::string>& args) const {
        timeval tv{1, 0};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
        if (!c || c->err) {
            if (c) redisFree(c);
            return "";
        }
        redisSetTimeout(c, tv);
        std::vector<const char*> argv;
        std::vector<size_t> len;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            len.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(redisCommandArgv(c, int(argv.size()), argv.data(), len.data()));
        std::string out;
        if (r) {
            if (r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
            else if (r->str) out = std::string(r->str, r->len);
            // Arrays of texts (CLUSTER GETKEYSINSLOT): one element a line.
            for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i)
                if (r->element[i]->str) out += std::string(r->element[i]->str, r->element[i]->len) + "\n";
            freeReplyObject(r);
        }
        redisFree(c);
        return out;
    }
    bool ping() const { return command({"PING"}) == "PONG"; }

private:
    std::string binary_;
    std::vector<std::string> extra_;
    TempDir dir_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// Runs `args` (stdout and stderr to /dev/null) and waits at most `ms`; true when it exits 0.
inline bool runQuietly(const std::vector<std::string>& args, int ms) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<std::string> a = args;
        std::vector<char*> argv;
        for (std::string& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv(a[0].c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    bool done = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (!done) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RedisCluster {
public:
    static constexpr int kMasters = 3;

    RedisCluster() {
        const std::string cli = binaryOnPath("redis-cli");
        if (redisServerBinary().empty() || cli.empty()) return;
        std::vector<std::string> create = {cli, "--cluster", "create"};
        for (int i = 0; i < kMasters; ++i) {
            // The bus port is given (cluster-port) rather than left at port + 10000, which may
            // be taken or beyond 65535 for a free port picked high.
            nodes_.push_back(std::make_unique<RedisServer>(std::vector<std::string>{
                "--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf", "--cluster-port",
                std::to_string(refusedPort()), "--cluster-node-timeout", "5000"}));
            if (!nodes_.back()->running()) return;
            create.push_back("127.0.0.1:" + std::to_string(nodes_.back()->port()));
        }
        create.insert(create.end(), {"--cluster-replicas", "0", "--cluster-yes"});
        if (!runQuietly(create, 20000)) return;
        ready_ = waitUntil(
            [&] {
                for (auto& n : nodes_)
                    if (n->command({"CLUSTER", "INFO"}).find("cluster_state:ok") == std::string::npos) return false;
                return true;
            },
            10000);
    }
    bool running() const { return ready_; }
    RedisServer& node(int i) { return *nodes_[size_t(i)]; }
    uint16_t port(int i = 0) const { return nodes_[size_t(i)]->port(); }
    void flushAll() {
        for (auto& n : nodes_) n->command({"FLUSHALL"});
    }
    // The node serving the slot of `key` (asked of the nodes: the others answer MOVED).
    int ownerOf(const std::string& key) {
        for (int i = 0; i < kMasters; ++i)
            if (node(i).command({"TYPE", key}).rfind("MOVED", 0) != 0) return i;
        return -1;
    }
    // Starts moving a slot from node `from` to node `to` and moves its keys: until handOver(),
    // the source answers ASK for the keys that left.
    // `only` moves just those keys (a migration caught half-way).
    bool migrate(int slot, int from, int to, const std::vector<std::string>& only = {}) {
        const std::string s = std::to_string(slot);
        if (node(to).command({"CLUSTER", "SETSLOT", s, "IMPORTING", idOf(from)}) != "OK" ||
            node(from).command({"CLUSTER", "SETSLOT", s, "MIGRATING", idOf(to)}) != "OK")
            return false;
        std::vector<std::string> migrate = {"MIGRATE", "127.0.0.1", std::to_string(port(to)), "", "0", "5000", "KEYS"};
        migrate.insert(migrate.end(), only.begin(), only.end());
        std::string keys = only.empty() ? node(from).command({"CLUSTER", "GETKEYSINSLOT", s, "1000"}) : "";
        for (size_t start = 0, end; (end = keys.find('\n', start)) != std::string::npos; start = end + 1)
            migrate.push_back(keys.substr(start, end - start));
        return migrate.size() == 7 || node(from).command(migrate) == "OK";
    }
    // Gives the slot to `to`: the new owner first, then the old one, then the rest, as
    // redis-cli --cluster reshard does. The old owner then answers MOVED.
    bool handOver(int slot, int from, int to) {
        for (int i : {to, from, 3 - to - from})
            if (node(i).command({"CLUSTER", "SETSLOT", std::to_string(slot), "NODE", idOf(to)}) != "OK") return false;
        return true;
    }

private:
    std::string idOf(int i) { return node(i).command({"CLUSTER", "MYID"}); }

    std::vector<std::unique_ptr<RedisServer>> nodes_;
    bool ready_ = false;
};

// One cluster for the whole test program, started on first use and stopped at its exit:
// starting one takes a few seconds. Tests empty it before use; slots they move stay moved.
inline RedisCluster& sharedCluster() {
    static RedisCluster cluster;
    return cluster;
}

}  // namespace nettest
