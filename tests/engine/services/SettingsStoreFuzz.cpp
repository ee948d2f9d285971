// Arbitrary bytes as the settings file, held in memory (no disk, no syncs, so the fuzzer gets
// through thousands of inputs a second): the store must open (an unusable image gives a fresh
// store), read, write and flush without crashing.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto store = qe::SettingsStore::fromImage(data, size);
    (void)store->getIntegerForKey("gold");
    (void)store->getStringForKey("UserName");
    (void)store->getDoubleForKey("ratio");
    (void)store->getBoolForKey("sound");
    store->setIntegerForKey("gold", 5);
    store->deleteValueForKey("UserName");
    store->flush();
    (void)store->getIntegerForKey("gold");
    return 0;
}
