// Arbitrary text as an automation script: the parser must accept it or name the line and what
// is wrong, never crash.
#include <cstdint>
#include <string>

#include "engine/testing/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::testing::ParseError error;
    (void)qe::testing::Script::parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
