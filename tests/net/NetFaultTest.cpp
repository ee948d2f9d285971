// The client against peers that misbehave: every fault must end in result 5 (CreateUser 0),
// leave the caller's outputs as they were, and free what was received (checked under ASan).
#include <gtest/gtest.h>

#include <cstring>

#include "net/CmdManager.h"
#include "net/NetOper.h"
#include "net/SWL.h"
#include "tests/net/NetTestSupport.h"

using namespace nettest;

namespace {

// A well-formed answer payload for each request the table below makes.
std::string goodPayload(uint32_t cmd) {
    std::string p;
    switch (cmd) {
        case net::CMD_CREATE_USER: net::putI32(p, 4242); break;
        case net::CMD_SET_MISSION_POINTS: p.push_back('\0'); break;
        case net::CMD_SEARCH_USER_RANK:
            for (int i = 0; i < 4; ++i) net::putI32(p, i);
            break;
        case net::CMD_SEARCH_MULTI_POINTS:
            net::putI32(p, 1);
            net::putI32(p, 2);
            net::putText(p, "n", 32);
            net::putI32(p, 1);
            break;
        case net::CMD_SEARCH_RANK_ONCE:
            for (int i = 0; i < 3; ++i) net::putI32(p, 5);
            break;
        default: break;
    }
    return p;
}

std::string body(uint16_t kind, uint32_t cmd, const std::string& payload, int64_t declared = -1) {
    std::string b;
    net::putHeader(b, kind, cmd, static_cast<uint32_t>(declared < 0 ? int64_t(payload.size()) : declared));
    return b + payload;
}

uint32_t cmdOf(const std::string& request) {
    return request.size() >= 8 ? net::getU32(reinterpret_cast<const uint8_t*>(request.data()) + 4) : 0;
}

void hold(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Fault {
    const char* name;
    ScriptedServer::Script script;
};

std::vector<Fault> faults() {
    return {
        {"silent past the time-outs", [](int, const std::string&) { hold(400); }},
        {"length promises more than arrives",
         [](int fd, const std::string& req) {
             std::string f = frame(body(net::kKindRankAnswer, cmdOf(req), goodPayload(cmdOf(req))));
             std::string head;
             net::putU32(head, static_cast<uint32_t>(f.size() - 4 + 50));
             sendRaw(fd, head + f.substr(4));
             hold(400);
         }},
        {"closed mid-body",
         [](int fd, const std::string& req) {
             std::string f = frame(body(net::kKindRankAnswer, cmdOf(req), goodPayload(cmdOf(req))));
             sendRaw(fd, f.substr(0, f.size() - 3));
         }},
        {"absurd length prefix",
         [](int fd, const std::string&) {
             std::string head;
             net::putU32(head, 0xFFFFFFF0u);
             sendRaw(fd, head + std::string(64, 'x'));
             hold(300);
         }},
        {"just above the bound",
         [](int fd, const std::string&) {
             std::string head;
             net::putU32(head, net::kMaxBodySize + 1);
             sendRaw(fd, head);
             hold(300);
         }},
        {"wrong kind",
         [](int fd, const std::string& req) {
             sendRaw(fd, frame(body(net::kKindRankRequest, cmdOf(req), goodPayload(cmdOf(req)))));
         }},
        {"wrong command",
         [](int fd, const std::string& req) {
             sendRaw(fd, frame(body(net::kKindRankAnswer, cmdOf(req) ^ 0x40, goodPayload(cmdOf(req)))));
         }},
        {"declared payload longer than received",
         [](int fd, const std::string& req) {
             std::string p = goodPayload(cmdOf(req));
             sendRaw(fd, frame(body(net::kKindRankAnswer, cmdOf(req), p, int64_t(p.size()) + 1)));
         }},
        {"short payload",
         [](int fd, const std::string& req) {
             std::string p = goodPayload(cmdOf(req));
             p.pop_back();
             if (p.empty()) p = "ab";  // a 1-byte payload would be a valid result code
             sendRaw(fd, frame(body(net::kKindRankAnswer, cmdOf(req), p)));
         }},
        {"over-long payload",
         [](int fd, const std::string& req) {
             sendRaw(fd, frame(body(net::kKindRankAnswer, cmdOf(req), goodPayload(cmdOf(req)) + "zz")));
         }},
        {"empty body",
         [](int fd, const std::string&) {
             std::string head;
             net::putU32(head, 0);
             sendRaw(fd, head);
         }},
    };
}

// Runs every operation of the table against `port`; each must fail cleanly.
void expectAllFail(uint16_t port, const std::string& label) {
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", port));
    SCOPED_TRACE(label);

    SUserCreateParam cu;
    EXPECT_EQ(mgr.CreateUser(cu), 0);

    SPointSetParam set;
    set.points.resize(1);
    std::vector<eErrCode> codes{ERR_INVALID};
    EXPECT_EQ(mgr.SetMissionPoints(set, codes), ERR_FAILED);
    EXPECT_EQ(codes, std::vector<eErrCode>{ERR_INVALID});

    SPointSearchRankParam rank;
    rank.keys = {"k"};
    std::vector<SPointSearchRankResult> ranks(2);
    EXPECT_EQ(mgr.SearchUserRank(rank, ranks), ERR_FAILED);
    EXPECT_EQ(ranks.size(), 2u);

    SPointSearchNtoMParam multi;
    multi.count = 5;
    std::vector<SRankEntry> entries(1);
    entries[0].gameFlag = 31;
    EXPECT_EQ(mgr.SearchMultiPoints(multi, entries), ERR_FAILED);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].gameFlag, 31);

    SRankParam once;
    SRankResult rr;
    rr.counts[0] = 8;
    EXPECT_EQ(mgr.SearchRankOnce(once, rr), ERR_FAILED);
    EXPECT_EQ(rr.counts[0], 8);
}

}  // namespace

TEST(NetFault, RefusedConnection) {
    useShortTimeouts();
    expectAllFail(refusedPort(), "refused");
}

TEST(NetFault, MisbehavingServers) {
    useShortTimeouts();
    for (const Fault& f : faults()) {
        ScriptedServer server(f.script);
        expectAllFail(server.port(), f.name);
    }
}

// The same scripted server with a correct answer succeeds, so the faults above are what fails.
TEST(NetFault, ScriptedServerWithGoodAnswersSucceeds) {
    useShortTimeouts();
    ScriptedServer server([](int fd, const std::string& req) {
        sendRaw(fd, frame(body(net::kKindRankAnswer, cmdOf(req), goodPayload(cmdOf(req)))));
    });
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", server.port()));
    EXPECT_EQ(mgr.CreateUser(SUserCreateParam{}), 4242);
    SRankParam once;
    SRankResult rr;
    EXPECT_EQ(mgr.SearchRankOnce(once, rr), ERR_SUCCESS);
    EXPECT_EQ(rr.counts[2], 5);
}

// The receive time-out measures silence: an answer trickling in with pauses shorter than the
// time-out arrives even though the whole transfer takes longer; a longer pause fails.
TEST(NetFault, ReceiveTimeOutCountsSilenceNotTotalTime) {
    useShortTimeouts(250);
    for (int pause : {120, 400}) {
        ScriptedServer server([pause](int fd, const std::string& req) {
            std::string f = frame(body(net::kKindRankAnswer, cmdOf(req), goodPayload(cmdOf(req))));
            for (size_t i = 0; i < f.size(); i += 6) {
                sendRaw(fd, f.substr(i, 6));
                hold(pause);
            }
        });
        CCmdManager mgr;
        ASSERT_TRUE(mgr.init("127.0.0.1", server.port()));
        EXPECT_EQ(mgr.CreateUser(SUserCreateParam{}), pause < 250 ? 4242 : 0) << pause;
    }
}

namespace {
// Announces a 1 MiB answer and drips a byte every 50 ms for up to 10 s, noting whether the
// client hung up while the drip was still going.
struct DrippingServer {
    std::atomic<bool> clientHungUp{false};
    std::atomic<bool> connected{false};
    ScriptedServer server{[this](int fd, const std::string&) {
        connected = true;
        std::string head;
        net::putU32(head, net::kMaxBodySize);
        sendRaw(fd, head);
        for (int i = 0; i < 200; ++i) {
            hold(50);
            if (::send(fd, "x", 1, MSG_NOSIGNAL) <= 0) {
                clientHungUp = true;
                return;
            }
            pollfd pf{fd, POLLIN, 0};
            char b;
            if (::poll(&pf, 1, 0) == 1 && ::recv(fd, &b, 1, MSG_DONTWAIT) == 0) {
                clientHungUp = true;
                return;
            }
        }
    }};
};
}  // namespace

// However slowly the answer trickles, a request ends at its deadline (the stages' time-outs
// summed), and stopping the net worker gives up the request under way instead of waiting.
TEST(NetFault, ADrippingServerCannotStretchARequestOrHoldTheExit) {
    useShortTimeouts(250);
    {
        DrippingServer drip;
        CCmdManager mgr;
        ASSERT_TRUE(mgr.init("127.0.0.1", drip.server.port()));
        SRankParam once;
        SRankResult rr;
        EXPECT_EQ(mgr.SearchRankOnce(once, rr), ERR_FAILED);
        EXPECT_TRUE(waitUntil([&] { return drip.clientHungUp.load(); }, 3000));
    }
    net::setTimeouts(net::NetTimeouts{});  // the real budget (23 s): the stop must not wait for it
    {
        DrippingServer drip;
        CNetOper* op = CNetOper::GetInstance();
        op->Reset();
        ASSERT_TRUE(op->Start("127.0.0.1", drip.server.port()));
        _net_oper_cmd cmd{};
        cmd.type = NET_CMD_SCORE_RANK;
        cmd.u.scoreRank.gameFlag = 10000;
        std::strcpy(cmd.u.scoreRank.tabName, "rank");
        cmd.u.scoreRank.order = '1';
        op->PushCmd(cmd);
        ASSERT_TRUE(waitUntil([&] { return drip.connected.load(); }));
        op->Stop();
        EXPECT_TRUE(waitUntil([&] { return drip.clientHungUp.load(); }, 3000));
        // Stopped well inside the drip: the server was still sending when the client left.
        EXPECT_FALSE(SWL_Aborted());
        op->Reset();
    }
    useShortTimeouts();
}
