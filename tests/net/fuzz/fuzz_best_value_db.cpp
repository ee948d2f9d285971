// Arbitrary bytes as "NetBestValue.db": opening, looking up, inserting, updating and the gift
// table must log and carry on, never crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "net/NetBestValueDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        std::string dir = "/tmp/qelvar-fuzz-bestvalue-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        return dir + "/NetBestValue.db";
    }();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    net::NetBestValueDb db(path);
    std::optional<net::NetBestValueDb::Row> row;
    if (db.lookup("1_0_rank", row) && row) (void)db.update("1_0_rank", row->prop, row->value + 1);
    else (void)db.insert("1_0_rank", '1', 5);
    (void)db.saveGift("CODE", "0,gold=10");
    (void)db.giftText("CODE");
    (void)db.deleteGift("CODE");
    return 0;
}
