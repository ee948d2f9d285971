#pragma once
// Small helpers for the search tests: positions from FEN, temporary book files, a resource root
// pointing at them, and captured log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/OpeningLines.h"
#include "search/SearchState.h"
#include "tests/support/TempFolder.h"

namespace searchtest {

inline void loadFen(PositionStructMD& pos, const std::string& fen) {
    std::string error;
    ASSERT_TRUE(rules::loadFen(pos, fen, &error)) << fen << ": " << error;
}

inline int iccs(const std::string& text) { return rules::parseIccs(text); }

inline void playIccs(PositionStructMD& pos, const std::vector<std::string>& moves) {
    for (const std::string& m : moves) {
        int mv = rules::parseIccs(m);
        ASSERT_TRUE(pos.LegalMove(mv) && pos.MakeMove(mv)) << m;
    }
}

// A fresh directory used as the resource root while it lives.
class TempResources {
public:
    TempResources() : dir_(folder_.path()) {
        previous_ = qe::FileUtils::getInstance().getResourceRoot();
        qe::FileUtils::getInstance().setResourceRoot(dir_);
    }
    ~TempResources() { qe::FileUtils::getInstance().setResourceRoot(previous_); }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeBook(const std::vector<BookItem>& records) const { writeFile("BOOK.DAT", encodeBookRecords(records)); }

private:
    qelvar_test::TempFolder folder_{"qelvar-search"};
    std::string dir_;
    std::string previous_;
};

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        qe::setLogSink([this](qe::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { qe::setLogSink({}); }
    bool contains(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace searchtest
