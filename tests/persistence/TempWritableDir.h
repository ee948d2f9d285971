#pragma once
// Points the writable directory (and with it the settings store) at a fresh temporary folder for
// one test, captures log lines, and puts everything back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempFolder.h"

class TempWritableDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        dir_ = folder_.path();
        qe::FileUtils::getInstance().setWritablePath(dir_);
        qe::SettingsStore::resetInstance();
        qe::setLogSink([this](qe::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_ += std::string(line) + "\n";
        });
    }
    void TearDown() override {
        qe::SettingsStore::resetInstance();
        qe::setLogSink({});
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::vector<uint8_t> fileBytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void putFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    qelvar_test::TempFolder folder_{"qelvar-persist"};
    std::string dir_;
    std::mutex logMutex_;
    std::string log_;
};

// A record file as the store lays it out: length, optional tag, payload, end mark.
inline std::vector<uint8_t> recordFile(const std::vector<uint8_t>& payload, bool withEndMark = true) {
    std::vector<uint8_t> f;
    f.reserve(payload.size() + 8);
    const uint32_t n = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(n >> (8 * i)));
    for (uint8_t b : payload) f.push_back(b);
    if (withEndMark)
        for (char c : {'o', 'v', 'e', 'r'}) f.push_back(uint8_t(c));
    return f;
}

inline std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
