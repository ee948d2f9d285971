// Arbitrary text as rankd's seed file: every line is either taken or named in the error, never
// a crash.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "server/rankd/SeedFile.h"
#include "server/rankd/SqliteRankStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rankd::SqliteRankStorage* storage = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        return new rankd::SqliteRankStorage(":memory:");
    }();
    std::string error;
    (void)rankd::loadSeedText(std::string(reinterpret_cast<const char*>(data), size), *storage, error);
    return 0;
}
