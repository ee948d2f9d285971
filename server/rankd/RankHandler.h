#pragma once
// Turns one unscrambled request body into one unscrambled answer body. Every field is
// untrusted: sizes must match the command exactly, texts are cut at their field and at the
// first NUL, counts are bounded. A request with a usable header but bad content is answered
// with result 7; one without a usable header is refused (the connection is then closed).
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/rankd/RankStorage.h"

namespace rankd {

// Largest list one request may ask for.
constexpr int32_t kMaxListEntries = 1000;
constexpr size_t kMaxRequestRecords = 1000;

// The largest request body (header included) a command can be valid with, so the server can
// refuse a longer length before reading it. Unknown commands get the size of the largest fixed
// request: they are answered with result 7 like any other bad request.
size_t maxRankRequestSize(uint32_t cmd);
// The largest app-information request (the app list).
size_t maxAppRequestSize();
// Whether a whole, unscrambled ranking request asks for much (a long list, many keys or
// records): the server answers those after the cheap ones waiting with them.
bool isCostlyRequest(const uint8_t* body, size_t length);

class RankHandler {
public:
    explicit RankHandler(RankStorage& storage) : m_storage(storage) {}

    // False: refuse and close; `why` says what was wrong (for the log line).
    bool handleRank(const uint8_t* body, size_t length, std::string& reply, std::string& why);
    bool handleAppInfo(const uint8_t* body, size_t length, std::string& reply, std::string& why);

private:
    RankStorage& m_storage;
};

}  // namespace rankd
