#include "engine/platform/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackHttpServer.h"

using qe::HttpClient;

namespace {

// Answers by path:
//   /hello   200 "hello world"
//   /missing 404
//   /echo    200, body "<method> <request body> <X-Test header>"
//   /slow    never answers (until the server stops)
//   /big     200 with a body longer than the client accepts
class LoopbackServer : public testsupport::LoopbackHttpServer {
public:
    LoopbackServer() : LoopbackHttpServer([this](const testsupport::HttpRequest& r) { return answer(r); }) {}

private:
    std::string answer(const testsupport::HttpRequest& r) {
        if (r.path == "/hello") return testsupport::httpAnswer(200, "hello world");
        if (r.path == "/echo") return testsupport::httpAnswer(200, r.method + " " + r.body + " " + r.header("X-Test"));
        if (r.path == "/big") return testsupport::httpAnswer(200, std::string(HttpClient::kMaxBodyBytes + 1000, 'z'));
        if (r.path == "/slow") {
            while (!stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return "";
        }
        return testsupport::httpAnswer(404, "not here");
    }
};

HttpClient::Request get(std::string url, long timeoutMs = 10000) {
    HttpClient::Request r;
    r.url = std::move(url);
    r.timeoutMs = timeoutMs;
    return r;
}

HttpClient::Request post(std::string url, std::string body, std::vector<std::string> headers = {}) {
    HttpClient::Request r = get(std::move(url));
    r.method = HttpClient::Method::POST;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

// Sends one request and pumps the client's main-thread queue, as a frame loop would, until the
// callback ran (or a generous bound passed).
std::optional<HttpClient::Response> roundTrip(HttpClient& client, HttpClient::Request rq) {
    std::optional<HttpClient::Response> got;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    EXPECT_TRUE(client.send(std::move(rq), [&](const HttpClient::Response& r) {
        got = r;
        onMain = std::this_thread::get_id() == mainThread;
    }));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) {
        client.runDeliveries();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(!got || onMain) << "callback ran off the main thread";
    return got;
}

// Tests without a frame loop keep the callbacks in the client's own queue and pump it.
struct PumpedClient : HttpClient {
    PumpedClient() { setMainThreadPoster({}); }
};

TEST(HttpClientTest, AnswersAndFailures) {
    LoopbackServer server;
    PumpedClient client;
    struct Case {
        const char* name;
        HttpClient::Request request;
        long code;
        std::string body;
        bool expectError;
    } cases[] = {
        {"200 with body", get(server.url("/hello")), 200, "hello world", false},
        {"404", get(server.url("/missing")), 404, "not here", false},
        {"post with header", post(server.url("/echo"), "a=1&b=2", {"X-Test: yes"}), 200, "POST a=1&b=2 yes", false},
        {"connection refused", get("http://127.0.0.1:" + std::to_string(qelvar_test::refusedPort()) + "/"), 0, "",
         true},
        {"timeout", get(server.url("/slow"), 300), 0, "", true},
        {"answer too large", get(server.url("/big")), 200, "", true},
        {"scheme other than http", get("file:///etc/passwd"), 0, "", true},
        {"malformed url", get("http://[::1"), 0, "", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = roundTrip(client, c.request);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->body, c.body);
        EXPECT_EQ(!r->error.empty(), c.expectError) << r->error;
        EXPECT_EQ(r->ok(), c.code == 200 && !c.expectError);
        if (c.code == 200 && !c.expectError) {
            EXPECT_NE(r->headers.find("Content-Length: " + std::to_string(c.body.size())), std::string::npos)
                << r->headers;
        }
    }
    EXPECT_EQ(client.pendingCount(), 0u);
}

// A slow transfer must not hold up the others: they share one worker but run side by side.
TEST(HttpClientTest, ManyRequestsCompleteWhileOneHangs) {
    LoopbackServer server;
    PumpedClient client;
    std::atomic<int> done{0};
    std::vector<std::string> bodies;
    client.send(get(server.url("/slow"), 30000),
                [&](const HttpClient::Response&) { ADD_FAILURE() << "the hanging request finished"; });
    for (int i = 0; i < 20; ++i)
        client.send(post(server.url("/echo"), std::to_string(i)), [&](const HttpClient::Response& r) {
            bodies.push_back(r.body);
            ++done;
        });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done < 20 && std::chrono::steady_clock::now() < until) {
        client.runDeliveries();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(done.load(), 20);
    std::map<std::string, int> seen;
    for (const auto& b : bodies) ++seen[b];
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seen["POST " + std::to_string(i) + " "], 1) << i;
    EXPECT_EQ(client.pendingCount(), 1u);
    client.shutdown();  // aborts the hanging transfer; its callback is dropped
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.runDeliveries(), 0u);
}

TEST(HttpClientTest, ShutdownCancelsPendingAndRefusesNewRequests) {
    LoopbackServer server;
    std::atomic<int> called{0};
    {
        PumpedClient client;
        for (int i = 0; i < 5; ++i)
            client.send(get(server.url("/slow"), 0), [&](const HttpClient::Response&) { ++called; });
        client.shutdown();
        EXPECT_FALSE(client.send(get(server.url("/hello")), [&](const HttpClient::Response&) { ++called; }));
        client.runDeliveries();
    }  // the destructor after an explicit shutdown is harmless
    EXPECT_EQ(called.load(), 0);
}

TEST(HttpClientTest, ByDefaultCallbacksRunInTheNextFrame) {
    LoopbackServer server;
    HttpClient client;
    qe::Scheduler* scheduler = qe::Director::getInstance()->getScheduler();
    std::string body;
    client.send(get(server.url("/hello")), [&](const HttpClient::Response& r) { body = r.body; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (scheduler->pendingMainThreadFunctions() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(client.runDeliveries(), 0u);
    EXPECT_EQ(body, "");
    scheduler->runFunctionsFromMainThread();  // what the director does at the start of a frame
    EXPECT_EQ(body, "hello world");
}

TEST(HttpClientTest, PosterReceivesCallbacksAndTheyRunWhereItRunsThem) {
    LoopbackServer server;
    HttpClient client;
    std::mutex m;
    std::vector<std::function<void()>> posted;
    client.setMainThreadPoster([&](std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(m);
        posted.push_back(std::move(fn));
    });
    std::string body;
    client.send(get(server.url("/hello")), [&](const HttpClient::Response& r) { body = r.body; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (!posted.empty() || std::chrono::steady_clock::now() > until) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(client.runDeliveries(), 0u);  // nothing went to the client's own queue
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(body, "");  // not yet: the poster decides when it runs
    posted[0]();
    EXPECT_EQ(body, "hello world");
}

}  // namespace
