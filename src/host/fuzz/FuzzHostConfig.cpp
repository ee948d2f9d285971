// The desktop host configuration is read from a user-editable file: any bytes must parse or be
// refused without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/DesktopHostConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::DesktopHostConfig cfg;
    std::vector<std::string> problems;
    host::parseDesktopHostConfig(std::string_view(reinterpret_cast<const char*>(data), size), cfg, problems);
    return 0;
}
