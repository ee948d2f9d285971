#pragma once
// A child process for the net benchmarks (rankd, redis): started with stdout on a pipe, waited
// for until its first line, stopped with SIGTERM.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace benchnet {

struct Child {
    pid_t pid = -1;
    std::string firstLine;
};

// Runs argv (searched on PATH) and returns after its first line (or at its exit). A non-zero
// `nofile` sets the child's descriptor limit.
inline Child spawn(const std::vector<std::string>& args, rlim_t nofile = 0) {
    int fds[2];
    Child c;
    if (::pipe(fds) != 0) return c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        if (nofile) {
            rlimit lim{nofile, nofile};
            ::setrlimit(RLIMIT_NOFILE, &lim);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char ch;
    while (::read(fds[0], &ch, 1) == 1 && ch != '\n') c.firstLine += ch;
    ::close(fds[0]);
    return c;
}

inline void stopChild(Child& c) {
    if (c.pid <= 0) return;
    ::kill(c.pid, SIGTERM);
    int st;
    ::waitpid(c.pid, &st, 0);
    c.pid = -1;
}

// Resident memory of a process in KB (-1 when it cannot be read).
inline long rssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Lets this process open as many descriptors as its hard limit allows (thousands of peers).
inline void raiseDescriptorLimit() {
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
}

}  // namespace benchnet
