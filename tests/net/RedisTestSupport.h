#pragma once
// A private redis-server for the tests: started on a free loopback port in a scratch folder,
// nothing saved to disk, stopped (or paused, or killed) by the test.
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/NetTestSupport.h"

namespace nettest {

// The redis-server on PATH, or "" when there is none.
inline std::string redisServerBinary() {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/redis-server";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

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

}  // namespace nettest
