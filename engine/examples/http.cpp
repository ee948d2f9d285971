// An HTTP request on the worker thread, its answer handed back to the main thread.
//   example_http [--headless] [URL]
// Without a URL it asks a one-shot server it starts on 127.0.0.1, so it runs offline.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/platform/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Scheduler.h"

namespace {

// Answers exactly one request with a fixed text.
int startOneShotServer(std::thread& thread) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 1) != 0) return -1;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    thread = std::thread([fd] {
        pollfd p{fd, POLLIN, 0};
        int c = ::poll(&p, 1, 10000) == 1 ? ::accept(fd, nullptr, nullptr) : -1;
        if (c >= 0) {
            char buf[4096];
            std::string req;
            ssize_t n;
            while (req.find("\r\n\r\n") == std::string::npos && (n = ::read(c, buf, sizeof buf)) > 0)
                req.append(buf, static_cast<size_t>(n));
            const char* answer = "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nConnection: close\r\n\r\nhello, qelvar";
            ssize_t sent = ::send(c, answer, std::strlen(answer), MSG_NOSIGNAL);
            (void)sent;
            ::close(c);
        }
        ::close(fd);
    });
    return ntohs(addr.sin_port);
}

}  // namespace

int main(int argc, char** argv) {
    std::string url;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') url = argv[i];
    std::thread server;
    if (url.empty()) {
        int port = startOneShotServer(server);
        if (port < 0) return 1;
        url = "http://127.0.0.1:" + std::to_string(port) + "/";
    }

    auto& http = qe::HttpClient::getInstance();
    bool done = false, ok = false;
    qe::HttpClient::Request rq;
    rq.url = url;
    rq.timeoutMs = 5000;
    http.send(rq, [&](const qe::HttpClient::Response& r) {
        std::printf("http: %s -> %ld, %zu bytes%s%s\n", url.c_str(), r.code, r.body.size(), r.error.empty() ? "" : ", ",
                    r.error.c_str());
        ok = r.ok();
        done = true;
    });
    // The frame loop's part: at the start of every frame the director runs the functions
    // handed to the main thread, the answer's callback among them.
    qe::Scheduler* scheduler = qe::Director::getInstance()->getScheduler();
    for (int frame = 0; !done && frame < 60 * 10; ++frame) {
        scheduler->runFunctionsFromMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    qe::HttpClient::destroyInstance();
    if (server.joinable()) server.join();
    return ok ? 0 : 1;
}
