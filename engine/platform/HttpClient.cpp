#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

namespace qe {

struct HttpClient::Job {
    Request request;
    Callback callback;
    Response response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> slot;
    return slot;
}

constexpr size_t kMaxHeaderBytes = 64u << 10;

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    size_t n = size * count;
    std::string& body = job->response.body;
    if (body.size() + n > HttpClient::kMaxBodyBytes) {
        job->tooLarge = true;
        return 0;  // makes curl stop the transfer with a write error
    }
    body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    size_t n = size * count;
    std::string& headers = job->response.headers;
    // A status line starts the headers of a new answer (a redirect or an interim 100).
    if (n >= 5 && std::string_view(data, 5) == "HTTP/") headers.clear();
    if (headers.size() + n > kMaxHeaderBytes) {
        job->tooLarge = true;
        return 0;
    }
    headers.append(data, n);
    return n;
}

// Prepares the easy handle; false (with the error filled in) when curl refuses an option.
bool configure(HttpClient::Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy) {
        job.response.error = "cannot create transfer";
        return false;
    }
    CURL* e = job.easy;
    const auto& rq = job.request;
    curl_easy_setopt(e, CURLOPT_URL, rq.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals are not safe on a worker thread
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    // The addresses come from settings and remote parameters: never let them reach file://,
    // or other schemes, directly or through a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    if (rq.decompress) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (rq.timeoutMs > 0) {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, rq.timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, rq.timeoutMs);
    }
    if (rq.method == HttpClient::Method::POST) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, rq.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
    }
    for (const auto& h : rq.headers) {
        curl_slist* next = curl_slist_append(job.headers, h.c_str());
        if (!next) {
            job.response.error = "out of memory";
            return false;
        }
        job.headers = next;
    }
    if (job.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    return true;
}

void finish(HttpClient::Job& job, CURLcode rc) {
    long code = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &code);
    job.response.code = code;
    if (job.tooLarge) {
        job.response.error = "response too large";
        job.response.body.clear();
        job.response.headers.clear();
    } else if (rc != CURLE_OK) {
        job.response.error = job.errbuf[0] ? job.errbuf : curl_easy_strerror(rc);
    }
    if (!job.response.error.empty())
        QE_LOGW("http: %s failed, %s", job.request.url.c_str(), job.response.error.c_str());
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

void HttpClient::destroyInstance() {
    std::unique_ptr<HttpClient> old;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        old = std::move(instanceSlot());
    }
}

HttpClient::HttpClient() {
    // The director lives for the whole process, so its scheduler may be reached from the worker.
    poster_ = [](std::function<void()> fn) {
        Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
    };
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) {
        QE_LOGE("http: cannot create the transfer set, requests will fail");
        stopping_ = true;
        return;
    }
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
    worker_ = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    shutdown();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool HttpClient::send(Request request, Callback callback) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return true;
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

void HttpClient::setMainThreadPoster(MainThreadPoster poster) {
    std::lock_guard<std::mutex> lock(mutex_);
    poster_ = std::move(poster);
}

size_t HttpClient::runDeliveries() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(deliveries_);
    }
    for (auto& fn : ready) fn();
    return ready.size();
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + inFlight_.load();
}

void HttpClient::deliver(Callback callback, Response response) {
    if (!callback) return;
    // The function owns everything it needs, so it may run after this client is gone.
    std::function<void()> fn = [cb = std::move(callback), r = std::move(response)] { cb(r); };
    MainThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        poster = poster_;
        if (!poster) {
            deliveries_.push_back(std::move(fn));
            return;
        }
    }
    poster(std::move(fn));
}

void HttpClient::workerLoop() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> running;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            fresh.swap(queue_);
            inFlight_ = running.size() + fresh.size();
        }
        for (auto& job : fresh) {
            if (!configure(*job) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                if (job->response.error.empty()) job->response.error = "cannot start transfer";
                QE_LOGW("http: %s failed, %s", job->request.url.c_str(), job->response.error.c_str());
                deliver(std::move(job->callback), std::move(job->response));
                --inFlight_;
                continue;
            }
            running.push_back(std::move(job));
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode rc = msg->data.result;
            curl_multi_remove_handle(multi, easy);
            auto it = std::find_if(running.begin(), running.end(), [&](const auto& j) { return j->easy == easy; });
            if (it == running.end()) continue;
            std::unique_ptr<Job> job = std::move(*it);
            running.erase(it);
            finish(*job, rc);
            deliver(std::move(job->callback), std::move(job->response));
            --inFlight_;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: in-flight transfers are aborted and their callbacks dropped.
    for (auto& job : running) curl_multi_remove_handle(multi, job->easy);
    running.clear();
    inFlight_ = 0;
}

}  // namespace qe
