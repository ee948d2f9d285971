// rankd: the ranking server and the app-information server on one process.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "net/NetConfig.h"
#include "server/rankd/RankServer.h"
#include "server/rankd/SeedFile.h"
#include "server/rankd/StoreUrl.h"

namespace {

void usage() {
    std::printf(
        "usage: rankd [options]\n"
        "  --listen ADDR        IPv4 address to listen on (default 127.0.0.1)\n"
        "  --port N             ranking port (default 6600; 0 picks a free one)\n"
        "  --appinfo-port N     app-information port (default 6505; 0 picks a free one)\n"
        "  --store URL          sqlite:PATH (default sqlite:rankd.db; WAL mode) or\n"
        "                       redis://HOST:PORT[/DB][?timeout=MS] (shared by several rankd; a\n"
        "                       Redis Cluster is found and followed through any of its masters)\n"
        "  --db PATH            same as --store sqlite:PATH\n"
        "  --reuse-port         share the ports with other rankd processes already on them\n"
        "                       (SO_REUSEPORT; for several rankd over one Redis)\n"
        "  --scramble-key K     body scramble key word, decimal or 0x hex (default 0x%08X)\n"
        "  --seed FILE          load gift codes, chapters and apps from FILE (tab-separated)\n"
        "  --threads N          worker threads (default: one per core, at most 8)\n"
        "  --peer-timeout MS    a request must arrive whole within MS of its first byte, and its\n"
        "                       answer be taken within MS (default 5000)\n"
        "  --max-connections N  open connections; a new one beyond N drops the oldest (default 10000,\n"
        "                       lowered to fit the descriptor limit)\n"
        "Prints \"rankd ready port=P appinfo=Q\" on stdout once listening; SIGTERM or SIGINT stops it.\n",
        net::kDefaultScrambleKey);
}

bool parseU32(const char* s, uint32_t& out, uint32_t max) {
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 0);
    if (errno || !*s || *end || v > max) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    rankd::ServerOptions opt;
    opt.scrambleKey = net::kDefaultScrambleKey;
    rankd::StoreAddress store;
    std::string seed;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rankd: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        uint32_t v = 0;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--listen") {
            opt.listen = value();
        } else if (a == "--port" && parseU32(value(), v, 65535)) {
            opt.port = static_cast<uint16_t>(v);
        } else if (a == "--appinfo-port" && parseU32(value(), v, 65535)) {
            opt.appInfoPort = static_cast<uint16_t>(v);
        } else if (a == "--db") {
            store = rankd::StoreAddress{};
            store.path = value();
        } else if (a == "--store") {
            std::string err;
            if (!rankd::parseStoreUrl(value(), store, err)) {
                std::fprintf(stderr, "rankd: --store: %s\n", err.c_str());
                return 2;
            }
        } else if (a == "--reuse-port") {
            opt.reusePort = true;
        } else if (a == "--scramble-key" && parseU32(value(), v, 0xFFFFFFFFu)) {
            opt.scrambleKey = v;
        } else if (a == "--seed") {
            seed = value();
        } else if (a == "--threads" && parseU32(value(), v, 256)) {
            opt.threads = static_cast<int>(v);
        } else if (a == "--peer-timeout" && parseU32(value(), v, 3600000)) {
            opt.peerTimeoutMs = static_cast<int>(v);
        } else if (a == "--max-connections" && parseU32(value(), v, 10000000)) {
            opt.maxConnections = static_cast<int>(v);
        } else {
            std::fprintf(stderr, "rankd: bad option %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    // Signals are taken by sigwait below, never by a worker mid-request.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor; allow as many as the hard limit permits.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }

    std::unique_ptr<rankd::RankStorage> opened = rankd::openStore(store);
    // A shared store that is not up yet (Redis started after rankd, or restarting) is waited
    // for, trying again with a growing pause; a signal meanwhile stops rankd. A SQLite file that
    // cannot be opened will not open by waiting.
    for (int waitMs = 250; !opened->ok() && store.kind == rankd::StoreAddress::Kind::Redis;
         waitMs = std::min(waitMs * 2, 8000)) {
        QE_LOGW("rankd: the store cannot be reached yet, trying again in %d ms", waitMs);
        timespec pause{waitMs / 1000, (waitMs % 1000) * 1000000L};
        const int sig = sigtimedwait(&set, nullptr, &pause);
        if (sig == SIGTERM || sig == SIGINT) {
            QE_LOGI("rankd: signal %d while waiting for the store, stopping", sig);
            return 0;
        }
        opened = rankd::openStore(store);
    }
    if (!opened->ok()) return 1;
    rankd::RankStorage& storage = *opened;
    if (!seed.empty()) {
        std::string err;
        if (!rankd::loadSeedFile(seed, storage, err)) {
            QE_LOGE("rankd: %s", err.c_str());
            return 1;
        }
    }
    rankd::RankServer server(storage, opt);
    if (!server.start()) return 1;
    std::printf("rankd ready port=%u appinfo=%u\n", server.port(), server.appInfoPort());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&set, &sig);
    QE_LOGI("rankd: signal %d, stopping", sig);
    server.stop();
    return 0;
}
