#pragma once
// Builds widget trees from our JSON layout files (format: engine/ui/README.md). Layout files
// are outside input: a missing or malformed file is one log line and a null result; unknown
// types and fields are logged and skipped; nothing in a file can crash the reader.
#include <cstddef>
#include <string>

#include "engine/ui/Widget.h"

namespace qe::ui {

class LayoutReader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxWidgets = 20000;

    // The file is found through the resource search paths. The result is autoreleased.
    static Widget* createFromFile(const std::string& file);
    // Same, from bytes already in memory; `sourceName` names them in log lines.
    static Widget* createFromData(const char* data, size_t size, const std::string& sourceName);
};

}  // namespace qe::ui
