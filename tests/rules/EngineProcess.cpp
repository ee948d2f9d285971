#include "EngineProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rulestest {

bool EngineProcess::start(const std::string& program) {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    pid_ = pid;
    signal(SIGPIPE, SIG_IGN);
    return true;
}

EngineProcess::~EngineProcess() {
    if (pid_ > 0) {
        send("quit");
        close(toChild_);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        close(fromChild_);
    }
}

bool EngineProcess::send(const std::string& line) {
    if (pid_ <= 0) return false;
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(toChild_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool EngineProcess::readLine(std::string& line, int timeoutMs) {
    for (;;) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffer_.erase(0, nl + 1);
            return true;
        }
        pollfd pfd{fromChild_, POLLIN, 0};
        int r = poll(&pfd, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char chunk[4096];
        ssize_t n = read(fromChild_, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

bool EngineProcess::waitFor(const std::string& prefix, int timeoutMs, std::string* out) {
    std::string line;
    while (readLine(line, timeoutMs)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            if (out) *out = line;
            return true;
        }
    }
    return false;
}

bool EngineProcess::perft(int depth, std::map<std::string, uint64_t>& divide, uint64_t& total, int timeoutMs) {
    divide.clear();
    total = 0;
    if (!send("go perft " + std::to_string(depth))) return false;
    std::string line;
    while (readLine(line, timeoutMs)) {
        if (line.rfind("Nodes searched:", 0) == 0) {
            total = std::strtoull(line.c_str() + 15, nullptr, 10);
            return true;
        }
        size_t colon = line.find(": ");
        if (colon == std::string::npos || colon < 4 || colon > 6) continue;
        divide[line.substr(0, colon)] = std::strtoull(line.c_str() + colon + 2, nullptr, 10);
    }
    return false;
}

std::string findFairyStockfish() {
    if (const char* env = std::getenv("FAIRY_STOCKFISH")) {
        if (access(env, X_OK) == 0) return env;
    }
    for (const char* path : {"/usr/games/fairy-stockfish", "/usr/bin/fairy-stockfish", "/usr/local/bin/fairy-stockfish"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return {};
}

std::string fairyToIccs(const std::string& move) {
    std::string out;
    size_t i = 0;
    while (i < move.size()) {
        char file = move[i++];
        size_t start = i;
        while (i < move.size() && move[i] >= '0' && move[i] <= '9') ++i;
        int rank = std::atoi(move.substr(start, i - start).c_str()) - 1;
        if (rank < 0 || rank > 9) return {};
        out += file;
        out += static_cast<char>('0' + rank);
    }
    return out;
}

}  // namespace rulestest
