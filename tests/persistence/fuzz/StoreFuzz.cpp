// Arbitrary file bytes through the record store and on into the save-file readers: nothing may
// crash, leak or read out of bounds, and a record handed out must be of the stored length.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "persistence/CFileRD.h"
#include "persistence/RecordCodec.h"

namespace {
const std::string& workDir() {
    static const std::string dir = [] {
        // Memory-backed when available: the target is about parsing, not the disk.
        char tmpl[] = "/dev/shm/qelvar-store-fuzz-XXXXXX";
        char fallback[] = "/tmp/qelvar-store-fuzz-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        if (!d) d = ::mkdtemp(fallback);
        if (!d) std::abort();
        qe::FileUtils::getInstance().setWritablePath(d);
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        return std::string(d);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = workDir() + "/fuzz.dat";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CFileRD store("fuzz.dat");
    int configured = -1;
    store.getConfigLength(configured);
    char* buffer = nullptr;
    int length = 0;
    const bool whole = store.Read(buffer, length);
    if (buffer) {
        if (length != configured || length <= 0 || size_t(length) + 8 > size + 8) std::abort();
        if (whole) {
            const auto* p = reinterpret_cast<const uint8_t*>(buffer);
            persistence::ChessSaveRecord chess;
            persistence::decodeChessRecord(p, size_t(length), chess);
            persistence::AnqiSaveRecord anqi;
            persistence::decodeAnqiRecord(p, size_t(length), anqi);
        }
        CFileRD::ReleaseBuff(buffer);
    } else if (whole) {
        std::abort();
    }
    return 0;
}
