// The client's framing on a real connection: a loopback server answers each request with the
// fuzzer's bytes as they stand (length prefix, scrambled body, or garbage) and closes. Every
// request must fail cleanly or decode, never read past what arrived, never wait past its time-out.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "net/CmdManager.h"
#include "net/NetConfig.h"
#include "net/SWL.h"
#include "tests/net/NetTestSupport.h"

namespace {
std::mutex g_lock;
std::string g_answer;  // under g_lock
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static nettest::ScriptedServer* server = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        SWL_Init();
        net::setTimeouts(net::NetTimeouts{200, 200, 200, 200, 200});
        return new nettest::ScriptedServer([](int fd, const std::string&) {
            std::string a;
            {
                std::lock_guard<std::mutex> g(g_lock);
                a = g_answer;
            }
            nettest::sendRaw(fd, a);
        });
    }();
    if (size == 0) return 0;
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_answer.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    CCmdManager mgr;
    mgr.init("127.0.0.1", server->port());
    switch (data[0] % 4) {
        case 0: {
            SUserCreateParam p;
            net::copyText(p.devId, "fuzz");
            (void)mgr.CreateUser(p);
            break;
        }
        case 1: {
            SPointSearchNtoMParam p;
            p.count = 10;
            net::copyText(p.key, "19_1_0_rank");
            std::vector<SPointSearchNtoMResult> rows;
            (void)mgr.SearchMultiPoints(p, rows);
            break;
        }
        case 2: {
            SRankParam p;
            net::copyText(p.key, "19_1_0_rank");
            SRankResult r;
            (void)mgr.SearchRankOnce(p, r);
            break;
        }
        default: {
            SPointSetParam p;
            p.points.resize(2);
            std::vector<eErrCode> codes;
            (void)mgr.SetMissionPoints(p, codes);
            break;
        }
    }
    return 0;
}
