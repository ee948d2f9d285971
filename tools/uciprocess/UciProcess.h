#pragma once
// A UCI engine run as a child process: lines written to its stdin, lines read from its stdout
// with a deadline. The child is ended (by its own pid) when the object goes away.
#include <sys/types.h>

#include <cstdint>
#include <string>

class UciProcess {
public:
    UciProcess() = default;
    ~UciProcess();
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    // Runs the command through /bin/sh.
    bool start(const std::string& command);
    bool send(const std::string& line);
    // Next line within timeoutMs; false on timeout or when the engine exited.
    bool readLine(std::string& line, int timeoutMs);
    // Reads until a line starting with prefix (kept in *line when given); false on timeout or exit.
    bool waitFor(const std::string& prefix, int timeoutMs, std::string* line = nullptr);
    bool waitFor(const std::string& prefix, std::string& line, int timeoutMs) {
        return waitFor(prefix, timeoutMs, &line);
    }
    void stop();
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};
