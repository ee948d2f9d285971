// Arbitrary bytes as "CommendApp.db": opening, making the table, reading the rows and saving one
// must log and carry on, never crash; rows read back keep their bounds and a usable picture name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "rewards/logic/CommendAppDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        std::string dir = "/tmp/qelvar-fuzz-commendapp-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        return dir + "/CommendApp.db";
    }();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CommendAppDb db(path);
    (void)db.ensureTable();
    for (const RecommendApp& app : db.load()) {
        if (app.name.empty() || app.name.size() > CommendAppDb::kMaxTextBytes) __builtin_trap();
        if (!app.localPic.empty() && app.localPic != CommendAppDb::localPictureName(app.picUrl)) __builtin_trap();
    }
    std::string url(reinterpret_cast<const char*>(data), size);
    std::string name = CommendAppDb::localPictureName(url);
    if (name.find('/') != std::string::npos || (!name.empty() && name[0] == '.')) __builtin_trap();
    (void)db.save(RecommendApp{url, "1", "d", url, url, name});
    return 0;
}
