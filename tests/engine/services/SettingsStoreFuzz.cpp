// Arbitrary bytes as the settings file: the store must open (moving a bad file aside), read,
// write and flush without crashing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        std::string d = "/tmp/qelvar-fuzz-settings-" + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
    const std::string path = dir + "/settings.db";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        qe::SettingsStore store(path);
        (void)store.getIntegerForKey("gold");
        (void)store.getStringForKey("UserName");
        (void)store.getDoubleForKey("ratio");
        store.setIntegerForKey("gold", 5);
        store.deleteValueForKey("UserName");
        store.flush();
    }
    return 0;
}
