#pragma once
// Asynchronous HTTP requests (libcurl). One worker thread runs every transfer; each finished
// request's callback is handed to the main thread, so callers may touch scene objects in it.
// Callbacks of requests still pending at shutdown are dropped, never called.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qe {

class HttpClient {
public:
    enum class Method { GET, POST };

    struct Request {
        std::string url;
        Method method = Method::GET;
        std::vector<std::string> headers;  // "Name: value" lines
        std::string body;                  // sent with POST
        long timeoutMs = 10000;            // whole transfer, connect included; <= 0: no limit
        // Asks for and decodes compressed answers. Off, the body arrives as sent, so its length
        // can be checked against the answer's Content-Length.
        bool decompress = true;
    };

    struct Response {
        long code = 0;  // HTTP status; 0 when no answer arrived
        std::string body;
        std::string headers;  // the final answer's header lines (after any redirect), as received
        std::string error;    // empty when an HTTP answer arrived (whatever its status)
        bool ok() const { return error.empty() && code >= 200 && code < 300; }
    };

    using Callback = std::function<void(const Response&)>;
    // Hands a function to the main thread; must be callable from any thread.
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    // Answers larger than this are cut off and reported as an error.
    static constexpr size_t kMaxBodyBytes = 16u << 20;

    // The process-wide client; destroyInstance() shuts it down (pending requests are cancelled).
    static HttpClient& getInstance();
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a request; false when the client is shut down (the callback is then never called).
    bool send(Request request, Callback callback);

    // Cancels everything pending or in flight and joins the worker. Idempotent.
    void shutdown();

    // Where callbacks go. By default to the engine scheduler's main-thread queue (run at the
    // start of the next frame). A custom poster replaces that; an empty one keeps callbacks in
    // this client's own queue, which the caller drains with runDeliveries() (programs without
    // a frame loop).
    void setMainThreadPoster(MainThreadPoster poster);
    // Runs the callbacks waiting in the client's own queue here; returns how many ran.
    size_t runDeliveries();

    // Requests queued or running (not yet delivered).
    size_t pendingCount() const;

    struct Job;  // one transfer; defined with the implementation

private:
    void workerLoop();
    void deliver(Callback callback, Response response);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::unique_ptr<Job>> queue_;
    MainThreadPoster poster_;
    std::deque<std::function<void()>> deliveries_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> inFlight_{0};
    void* multi_ = nullptr;  // CURLM*, owned by the worker; only wakeup is called from others
    std::thread worker_;
};

}  // namespace qe
