// rankctl: one ranking request from the command line, through the same client the game uses.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/AppInfoClient.h"
#include "net/CmdManager.h"
#include "net/NetConfig.h"

namespace {

void usage() {
    std::printf(
        "usage: rankctl [--host H] [--port P] [--appinfo-port Q] [--game-id G] [--dev ID] [--flag F]\n"
        "               [--scramble-key K] [--timeout MS] COMMAND [ARGS]\n"
        "commands:\n"
        "  create-user                      new (or existing) user of --game-id/--dev\n"
        "  rename NAME                      needs --flag and --dev\n"
        "  set-best KEY VALUE [ORDER]       ORDER '1' higher is better (default), '0' lower\n"
        "  rank-once KEY SCORE              players ahead / behind / level with SCORE\n"
        "  near-by KEY COUNT                COUNT (odd) entries around --flag\n"
        "  top KEY COUNT [FIRST]            entries from position FIRST (default 1)\n"
        "  my-position KEY                  the entry of --flag\n"
        "  user-key                         the flag of --dev and, the first time, its key (hex)\n"
        "  gift CODE | gift-confirm CODE    gift-code request / confirmation for --flag (--key HEX:\n"
        "                                   the flag's key; without it the older keyless form)\n"
        "  referee NUMBER                   name the referee of --flag\n"
        "  search-referee                   new referrals of --flag\n"
        "  app-list PACKAGE [CHANNEL]       recommended apps (app-information port)\n"
        "Prints \"result=N\" (0 success, 5 failed, 7 invalid, 8 gift unusable) and the data.\n");
}

bool toLong(const char* s, long long& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s, &end, 0);
    return !errno && *s && !*end;
}

// 32 hex digits into a user key; false for anything else.
bool parseKey(const std::string& hex, SUserKey& key) {
    if (hex.size() != 2 * net::kUserKeySize) return false;
    for (size_t i = 0; i < net::kUserKeySize; ++i) {
        unsigned v = 0;
        if (std::sscanf(hex.c_str() + 2 * i, "%2x", &v) != 1) return false;
        key.bytes[i] = static_cast<uint8_t>(v);
    }
    key.known = true;
    return true;
}

void printEntries(const std::vector<SRankEntry>& v) {
    for (const SRankEntry& e : v)
        std::printf("position=%d flag=%d value=%d name=%s\n", e.position, e.gameFlag, e.value, e.name);
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", dev;
    SUserKey key;
    long long port = 6600, appPort = 6505, gameId = 19, flag = 0;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        long long v = 0;
        bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--host" && hasValue) {
            host = argv[++i];
        } else if (a == "--dev" && hasValue) {
            dev = argv[++i];
        } else if (a == "--key" && hasValue) {
            if (!parseKey(argv[++i], key)) {
                std::fprintf(stderr, "rankctl: --key needs 32 hex digits\n");
                return 2;
            }
        } else if ((a == "--port" || a == "--appinfo-port" || a == "--game-id" || a == "--flag" ||
                    a == "--scramble-key" || a == "--timeout") &&
                   hasValue && toLong(argv[i + 1], v)) {
            ++i;
            if (a == "--port") port = v;
            if (a == "--appinfo-port") appPort = v;
            if (a == "--game-id") gameId = v;
            if (a == "--flag") flag = v;
            if (a == "--scramble-key") net::setScrambleKey(static_cast<uint32_t>(v));
            if (a == "--timeout") {
                int ms = static_cast<int>(v);
                net::setTimeouts(net::NetTimeouts{ms, ms, ms, ms, ms});
            }
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "rankctl: bad option %s\n", a.c_str());
            return 2;
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        usage();
        return 2;
    }
    if (port < 0 || port > 65535 || appPort < 0 || appPort > 65535) {
        std::fprintf(stderr, "rankctl: bad port\n");
        return 2;
    }
    const std::string cmd = args[0];
    auto need = [&](size_t n) {
        if (args.size() < n + 1) {
            std::fprintf(stderr, "rankctl: %s needs %zu argument(s)\n", cmd.c_str(), n);
            std::exit(2);
        }
    };
    auto num = [&](size_t i) {
        long long v = 0;
        if (!toLong(args[i].c_str(), v)) {
            std::fprintf(stderr, "rankctl: %s is not a number\n", args[i].c_str());
            std::exit(2);
        }
        return static_cast<int>(v);
    };

    if (cmd == "app-list") {
        need(1);
        std::vector<app_info> apps;
        int r =
            net::RequestAppList(host, static_cast<uint16_t>(appPort), args[1], args.size() > 2 ? args[2] : "", apps);
        std::printf("result=%d\n", r);
        for (const app_info& a : apps)
            std::printf("name=%s size=%s describe=%s picture=%s download=%s\n", a.name, a.size, a.describe, a.picUrl,
                        a.appUrl);
        return r == 0 ? 0 : 1;
    }

    CCmdManager mgr;
    if (!mgr.init(host, static_cast<uint16_t>(port))) return 2;
    SIdentity id;
    id.gameId = static_cast<int>(gameId);
    id.gameFlag = static_cast<int>(flag);
    net::copyText(id.devId, dev);
    int r = ERR_INVALID;

    if (cmd == "create-user") {
        SUserCreateParam p;
        p.gameId = id.gameId;
        net::copyText(p.devId, dev);
        int got = mgr.CreateUser(p);
        std::printf("result=%d\nflag=%d\n", got ? 0 : ERR_FAILED, got);
        return got ? 0 : 1;
    } else if (cmd == "user-key") {
        SUserCreateParam p;
        p.gameId = id.gameId;
        net::copyText(p.devId, dev);
        SUserKeyResult res;
        r = mgr.UserKey(p, res);
        std::printf("result=%d\n", r);
        if (r == 0) std::printf("flag=%d\n", res.gameFlag);
        if (r == 0 && res.key.known) {
            std::printf("key=");
            for (uint8_t b : res.key.bytes) std::printf("%02x", b);
            std::printf("\n");
        }
    } else if (cmd == "rename") {
        need(1);
        SUserInfo u;
        u.gameId = id.gameId;
        net::copyText(u.devId, dev);
        u.gameFlag = id.gameFlag;
        net::copyText(u.name, args[1]);
        r = mgr.ModifyUserName(u);
        std::printf("result=%d\n", r);
    } else if (cmd == "set-best") {
        need(2);
        SPointSetParam p;
        p.id = id;
        SPointPerTab t;
        net::copyText(t.key, args[1]);
        t.value = num(2);
        t.order = args.size() > 3 ? args[3][0] : '1';
        p.points.push_back(t);
        std::vector<eErrCode> codes;
        r = mgr.SetMissionPoints(p, codes);
        std::printf("result=%d\n", r);
        for (eErrCode c : codes) std::printf("code=%d\n", static_cast<int>(c));
    } else if (cmd == "rank-once") {
        need(2);
        SRankParam p;
        p.id = id;
        net::copyText(p.key, args[1]);
        p.score = num(2);
        SRankResult res;
        r = mgr.SearchRankOnce(p, res);
        std::printf("result=%d\n", r);
        if (r == 0) {
            int sum = res.counts[0] + res.counts[1] + res.counts[2];
            std::printf("ahead=%d behind=%d level=%d beaten=%d%%\n", res.counts[0], res.counts[1], res.counts[2],
                        sum ? static_cast<int>(100LL * res.counts[1] / sum) : 0);
        }
    } else if (cmd == "near-by") {
        need(2);
        SPointSearchNearByParam p;
        p.id = id;
        net::copyText(p.key, args[1]);
        p.count = num(2);
        std::vector<SRankEntry> v;
        r = mgr.SearchUserNearByPoints(p, v);
        std::printf("result=%d\n", r);
        printEntries(v);
    } else if (cmd == "top") {
        need(2);
        SPointSearchNtoMParam p;
        p.id = id;
        net::copyText(p.key, args[1]);
        p.count = num(2);
        p.first = args.size() > 3 ? num(3) : 1;
        std::vector<SRankEntry> v;
        r = mgr.SearchMultiPoints(p, v);
        std::printf("result=%d\n", r);
        printEntries(v);
    } else if (cmd == "my-position") {
        need(1);
        SPointSearchMyPostion p;
        p.id = id;
        net::copyText(p.key, args[1]);
        std::vector<SRankEntry> v;
        r = mgr.SearchMyPostion(p, v);
        std::printf("result=%d\n", r);
        printEntries(v);
    } else if (cmd == "gift" || cmd == "gift-confirm") {
        need(1);
        SGiftParam p;
        p.gameId = id.gameId;
        p.gameFlag = id.gameFlag;
        p.key = key;
        net::copyText(p.code, args[1]);
        if (cmd == "gift") {
            SGiftReply reply;
            r = mgr.GiftRequest(p, reply);
            std::printf("result=%d\n", r);
            if (r == 0) std::printf("value=%d text=%s\n", reply.value, reply.text.c_str());
        } else {
            r = mgr.GiftConfirm(p);
            std::printf("result=%d\n", r);
        }
    } else if (cmd == "referee") {
        need(1);
        SFixReferee p;
        p.gameFlag = id.gameFlag;
        p.key = key;
        net::copyText(p.name, args[1]);
        SFixRefereeResult res;
        r = mgr.FixReferee(p, res);
        std::printf("result=%d\n", r);
        if (r == 0) std::printf("answer=%d\n", res.result);
    } else if (cmd == "search-referee") {
        SSearchReferee p;
        p.gameFlag = id.gameFlag;
        p.key = key;
        SSearchRefereeResult res;
        r = mgr.SearchReferee(p, res);
        std::printf("result=%d\n", r);
        if (r == 0) std::printf("new=%d\n", res.count);
    } else {
        std::fprintf(stderr, "rankctl: unknown command %s\n", cmd.c_str());
        usage();
        return 2;
    }
    return r == 0 ? 0 : 1;
}
