// The settings store: typed values under literal keys, durable once flushed.
//   example_settings [--headless]
// Counts its own launches in the writable directory ($QELVAR_DATA_DIR or --data-dir DIR).
#include <cstdio>
#include <cstring>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data-dir") == 0) qe::FileUtils::getInstance().setWritablePath(argv[i + 1]);

    auto& store = qe::SettingsStore::getInstance();
    int launches = store.getIntegerForKey("example_launches") + 1;
    store.setIntegerForKey("example_launches", launches);
    store.setStringForKey("example_name", "楚河汉界");
    store.setDoubleForKey("example_ratio", 0.625);
    if (!store.flush()) return 1;

    // What a relaunch sees: the file is opened again from scratch.
    qe::SettingsStore::resetInstance();
    auto& again = qe::SettingsStore::getInstance();
    std::printf("settings: %s, launch %d, name %s, ratio %g\n", again.path().c_str(),
                again.getIntegerForKey("example_launches"), again.getStringForKey("example_name").c_str(),
                again.getDoubleForKey("example_ratio"));
    bool ok = again.getIntegerForKey("example_launches") == launches && again.getDoubleForKey("example_ratio") == 0.625;
    qe::SettingsStore::resetInstance();
    return ok ? 0 : 1;
}
