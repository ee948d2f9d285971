#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: one request per connection, each handled on its own
// thread by a function that returns the raw bytes to send back (status line, headers and body),
// so a test can answer with any fault: a wrong length, another status, a cut-off body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FreePort.h"

namespace testsupport {

struct HttpRequest {
    std::string method;
    std::string path;
    std::string headers;  // the header lines as received
    std::string body;
    // The value of a header ("" when absent; names as the client spells them).
    std::string header(const std::string& name) const {
        auto at = headers.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "";
        at += name.size() + 4;
        return headers.substr(at, headers.find("\r\n", at) - at);
    }
};

// A whole answer with a Content-Length that matches the body (unless `length` says otherwise).
inline std::string httpAnswer(int status, const std::string& body, long length = -1) {
    std::string reason = status == 200 ? " OK" : status == 404 ? " Not Found" : " Other";
    return "HTTP/1.1 " + std::to_string(status) + reason +
           "\r\nContent-Length: " + std::to_string(length < 0 ? long(body.size()) : length) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class LoopbackHttpServer {
public:
    using Handler = std::function<std::string(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        uint16_t port = 0;
        fd_ = qelvar_test::listenOnFreePort(&port);
        port_ = port;
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(fd_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // True once the server is being destroyed: handlers that hang poll it.
    bool stopping() const { return stop_; }
    // The paths asked for so far, in order.
    std::vector<std::string> paths() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handlers_.emplace_back([this, c] { handle(c); });
        }
    }
    bool readRequest(int c, std::string& req) {
        size_t headerEnd = std::string::npos;
        size_t need = 0;
        char buf[4096];
        while (!stop_) {
            if (headerEnd != std::string::npos && req.size() >= headerEnd + 4 + need) return true;
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) return false;
            req.append(buf, static_cast<size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = req.find("\r\n\r\n")) != std::string::npos) {
                auto cl = req.find("Content-Length: ");
                if (cl != std::string::npos && cl < headerEnd) need = std::strtoul(req.c_str() + cl + 16, nullptr, 10);
            }
        }
        return false;
    }
    void handle(int c) {
        std::string req;
        if (readRequest(c, req)) {
            HttpRequest r;
            size_t headerEnd = req.find("\r\n\r\n");
            r.method = req.substr(0, req.find(' '));
            size_t p0 = req.find(' ') + 1;
            r.path = req.substr(p0, req.find(' ', p0) - p0);
            size_t lineEnd = req.find("\r\n");
            r.headers = req.substr(lineEnd, headerEnd + 2 - lineEnd);
            r.body = req.substr(headerEnd + 4);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                paths_.push_back(r.path);
            }
            std::string all = handler_(r);
            for (size_t sent = 0; sent < all.size() && !stop_;) {
                ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        ::close(c);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> handlers_;  // only the acceptor touches it until the destructor joins it
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

}  // namespace testsupport
