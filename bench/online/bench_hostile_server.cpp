// A hostile ranking server for the game, and what the game does against it: the whole application
// headless in process, pointed at a loopback server that
//   rows     answers every ranking request with 1 MiB of entries (23,830) whose names are no text,
//   garbage  answers every request with random bytes under a plausible length,
//   stall    takes every request and never answers (the transport's own time-outs left as they are).
// Figures: resident memory before and after the ranking screen took the answer, the rows it
// built; for stall, how long leaving the gift-code page and quitting mid-request take.
//   build/bench/online/bench_hostile_server [rows|garbage|stall|all]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/HeadlessApp.h"
#include "earn/CBallCashGift.h"
#include "earn/EarnPageTags.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostServices.h"
#include "net/GameBaseInfo.h"
#include "net/NetConfig.h"
#include "net/NetOper.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "rank_ui/RankLayer.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/RankScene.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Reads the VmRSS line of /proc/self/status, which Linux gives in kB. The + 6 skips the six
// characters of "VmRSS:"; atol then passes over the blanks and stops at the unit. With no such
// line, or no /proc, the result is -1.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

enum class Mode { Rows, Garbage, Stall };

// One request per connection, each on its own thread (a stalled one never holds the next).
class HostileServer {
public:
    explicit HostileServer(Mode mode) : mode_(mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The zeroed address leaves sin_port at 0, so the kernel picks a free port; getsockname
        // below reads back which one. The socket listens before the thread starts, so a client may
        // connect as soon as the constructor returns: it waits in the backlog until loop() accepts
        // it.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd_, 64);
        socklen_t len = sizeof sa;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    // The order matters. stop_ ends loop() and releases stalled serve() threads; joining thread_
    // first means nothing can append to peers_ while it is walked; the listening socket closes
    // last because loop() polls it.
    ~HostileServer() {
        stop_ = true;
        thread_.join();
        for (std::thread& t : peers_) t.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }
    int requests() const { return requests_.load(); }

private:
    void loop() {
        while (!stop_) {
            pollfd pf{fd_, POLLIN, 0};
            // The 20 ms limit is what lets the loop notice stop_ when no client connects.
            if (::poll(&pf, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) peers_.emplace_back([this, c] { serve(c); });
        }
    }
    // True only when all n bytes arrived. The 2 s limit applies to each wait, not to the whole
    // read, so a slow sender that keeps sending is not cut off. A peer that closes early gives
    // false.
    bool readFull(int fd, void* buf, size_t n) {
        auto* p = static_cast<uint8_t*>(buf);
        for (size_t got = 0; got < n;) {
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 2000) <= 0) return false;
            ssize_t r = ::recv(fd, p + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }
    void serve(int c) {
        uint8_t head[4];
        std::string body;
        if (readFull(c, head, 4)) {
            // A request is a 4-byte plain length followed by that many scrambled bytes. An
            // oversized length or a short body leaves body empty, and cmd below then becomes 0.
            uint32_t n = net::getU32(head);
            if (n <= net::kMaxBodySize) {
                body.resize(n);
                if (!readFull(c, body.data(), n)) body.clear();
                SPEncrypt2_0_Decode(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
            }
        }
        // Counted before the answer is chosen, so that stalled requests show up in requests()
        // while they are still held.
        requests_.fetch_add(1);
        const uint32_t cmd =
            body.size() >= net::kHeaderSize ? net::getU32(reinterpret_cast<const uint8_t*>(body.data()) + 4) : 0;
        std::string answer;
        switch (mode_) {
            // Keeps the connection open and silent until the destructor sets stop_. answer stays
            // empty, so the send below is skipped and the socket just closes.
            case Mode::Stall:
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            case Mode::Garbage: {
                // Seeded from the command and the running count, so the same pair gives the same
                // bytes again. The length runs from 12 to 4107 bytes, and the frame sent states it
                // truthfully: only the content is nonsense.
                std::mt19937 rng(cmd * 7919u + uint32_t(requests_.load()));
                answer.resize(12 + rng() % 4096);
                for (char& ch : answer) ch = char(rng());
                break;
            }
            case Mode::Rows:
                // Creating a user gets a well-formed answer even here, since rankScreen() waits
                // for a nonzero game flag before it opens the screen.
                if (cmd == net::CMD_CREATE_USER) {
                    net::putHeader(answer, net::kKindRankAnswer, cmd, 4);
                    net::putI32(answer, 777);
                } else {
                    // An entry takes 44 bytes: three 4-byte integers and a 32-byte name. The
                    // division rounds down, so header and entries together never exceed
                    // kMaxBodySize.
                    const uint32_t entries = (net::kMaxBodySize - net::kHeaderSize) / 44;
                    net::putHeader(answer, net::kKindRankAnswer, cmd, entries * 44);
                    for (uint32_t i = 0; i < entries; ++i) {
                        net::putI32(answer, int32_t(100000 + i));
                        net::putI32(answer, int32_t(1000000 - i));
                        // Fills the name field to its last byte with one repeated value from 0xF0
                        // to 0xF7; entry 9, for example, gets 0xF1. A reader that looks for a
                        // terminator would run on into the next integer.
                        answer.append(32, char(0xF0 + i % 8));  // no NUL, not UTF-8
                        net::putI32(answer, int32_t(i + 1));
                    }
                }
                break;
        }
        if (!answer.empty()) {
            // Scrambled before framing, because the length in front travels in plain form, as it
            // does in requests.
            SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(answer.data()), answer.size(), net::scrambleKey());
            std::string framed;
            net::putU32(framed, uint32_t(answer.size()));
            framed += answer;
            // send may take only part of a large answer, hence the loop. MSG_NOSIGNAL turns a
            // client that has hung up into an error return instead of a SIGPIPE that would end the
            // whole process, the game included.
            for (size_t off = 0; off < framed.size();) {
                ssize_t r = ::send(c, framed.data() + off, framed.size() - off, MSG_NOSIGNAL);
                if (r <= 0) break;
                off += size_t(r);
            }
        }
        ::close(c);
    }

    Mode mode_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
    // Needs no lock: only loop() appends, and the destructor reads it after that thread has ended.
    std::vector<std::thread> peers_;
};

// Sends ranking and app-info traffic to the same port, so both get the hostile answers. Call it
// once the server has its port and before the app starts.
void pointHostAt(uint16_t port) {
    host::DesktopHostConfig cfg;
    cfg.rankingServer = "127.0.0.1";
    cfg.rankingPort = port;
    cfg.appInfoServer = "127.0.0.1";
    cfg.appInfoPort = port;
    host::installServices(std::make_shared<host::DesktopHost>(std::move(cfg), "zh"));
}

// The ranking screen against the server: memory before and after it took the answer.
void rankScreen(Mode mode, const char* name) {
    // Declared before the app and therefore destroyed after it, so the server is still answering
    // while the app shuts down.
    HostileServer server(mode);
    pointHostAt(server.port());
    bench::HeadlessApp app(name);
    if (!app.start(QELVAR_RESOURCE_DIR)) return;
    // The wait is bounded and its result unused: a run goes on even if no flag ever arrives, as
    // may happen with garbage answers.
    app.driver.waitUntil([] { return CGameBaseInfo::GetGameFlag() != 0; }, 3.f);
    for (int i = 0; i < 30; ++i) app.driver.step(1);
    const long before = residentKb();
    qe::Scene* scene = RankScene::createScene();
    qe::Director::getInstance()->pushScene(scene);
    auto* layer = dynamic_cast<RankLayer*>(scene->getChildByTag(rank_layout::kRankLayerTag));
    const auto start = Clock::now();
    // Frames until the answer is in and every row built (or 20 s of wall time).
    size_t rows = 0;
    // Two ways out before the 20 s limit. Normally the request is done and the row count equals
    // that of the previous pass: counts of 0, 500, 1000, 1000 end on the fourth. The comparison
    // must come before rows is updated, or it would always hold. The second exit, after 3 s,
    // covers an answer that yields no rows.
    while (msSince(start) < 20000) {
        app.driver.step(1);
        if (layer && layer->request().done() && layer->rowCount() == rows && rows > 0) break;
        rows = layer ? layer->rowCount() : 0;
        if (layer && layer->request().done() && msSince(start) > 3000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 30; ++i) app.driver.step(1);
    const long after = residentKb();
    std::printf(
        "%s: resident %ld kB before the ranking screen, %ld kB after (+%ld kB); %zu rows built in %.0f ms; "
        "%d requests served\n",
        name, before, after, after - before, layer ? layer->rowCount() : size_t(0), msSince(start), server.requests());
}

// A silent server: leave the gift page mid-request, ask again, quit mid-request.
void stall() {
    HostileServer server(Mode::Stall);
    pointHostAt(server.port());
    // Held by pointer so that the quit can be timed by destroying the app while the server is
    // still holding its request.
    auto app = std::make_unique<bench::HeadlessApp>("stall");
    if (!app->start(QELVAR_RESOURCE_DIR)) return;
    qe::testing::Driver& d = app->driver;
    // Opens the gift page, types a code and confirms it. True only if the page is then waiting for
    // its answer; false also when the page is not in the running scene.
    auto askGift = [&] {
        ComCashGiftScene::open();
        d.step(3);
        qe::Scene* s = d.runningScene();
        auto* page = s ? dynamic_cast<CBallCashGift*>(s->getChildByTag(earn_scene_tags::kPage)) : nullptr;
        if (!page) return false;
        d.tapWidget(qe::testing::NodeRef::ofTag(cash_gift_tags::kCodeField));
        d.typeText("QELVAR300");
        d.step(1);
        d.tapWidget(qe::testing::NodeRef::ofTag(cash_gift_tags::kConfirm));
        d.step(5);
        return page->asking();
    };
    if (!askGift()) {
        std::printf("stall: the gift page did not ask\n");
        return;
    }
    auto t = Clock::now();
    d.pressBack();
    // A running scene with tag 0 is the sign that the gift page has gone. If that never comes, the
    // wait's own limit ends it and the time printed includes that wait.
    d.waitUntil([&] { return d.runningScene() && d.runningScene()->getTag() == 0; }, 2.f);
    std::printf("stall: the gift page left mid-request in %.1f ms\n", msSince(t));
    askGift();
    t = Clock::now();
    // The server is not stopped until stall() returns, so nothing on its side ends the pending
    // request during this call; the figure is the app's own shutdown time.
    app.reset();  // quits, as a player's quit does
    std::printf("stall: quit mid-request in %.1f ms (%d requests held by the server)\n", msSince(t), server.requests());
}

}  // namespace

// The modes run one after another in one process, each with a new server, port and app. A later
// mode starts from whatever memory the earlier ones left resident, so compare the differences
// printed, not the totals.
int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "all";
    if (what == "rows" || what == "all") rankScreen(Mode::Rows, "rows");
    if (what == "garbage" || what == "all") rankScreen(Mode::Garbage, "garbage");
    if (what == "stall" || what == "all") stall();
    return 0;
}
