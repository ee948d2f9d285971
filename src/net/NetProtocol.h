#pragma once
// The ranking protocol's records and its wire helpers. Every multi-byte integer on the wire is
// little-endian; fixed text fields are NUL-padded byte arrays that always keep room for the NUL.
// The structs below are the in-memory form handed to and from ICmdManager; the wire form is built
// and read field by field (never by copying a struct), so padding and byte order never leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LittleEndian.h"

// Result codes of every ranking operation (one signed byte on the wire).
enum eErrCode : int {
    ERR_SUCCESS = 0,
    ERR_FAILED = 5,   // no connection, no answer, or an answer that does not parse
    ERR_INVALID = 7,  // invalid request (checked before sending; rankd also answers it)
    // A gift code that cannot be used now. Older servers, and requests without the user's key,
    // give 8 for every reason; to a request with the key 8 means this user already used it.
    ERR_GIFT_UNUSABLE = 8,
    ERR_GIFT_UNKNOWN = 9,   // no such code (requests with the key only)
    ERR_GIFT_USED_UP = 10,  // no use left: other players took them (requests with the key only)
};

namespace net {

constexpr uint16_t kKindRankRequest = 1;
constexpr uint16_t kKindRankAnswer = 0x1001;
constexpr uint8_t kProtoVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kIdentitySize = 56;
constexpr size_t kDevIdSize = 48;
constexpr size_t kKeySize = 16;
constexpr size_t kLongKeySize = 32;
constexpr size_t kRankEntrySize = 44;
// The user key rankd issues with a game flag (command 15): raw bytes, carried by the gift and
// referee requests of the flag's owner.
constexpr size_t kUserKeySize = 16;
// No body on either side may be larger; a length prefix above it is refused before allocating.
constexpr uint32_t kMaxBodySize = 1u << 20;

enum Cmd : uint32_t {
    CMD_CREATE_USER = 1,
    CMD_MODIFY_USER_NAME = 2,
    CMD_SET_MISSION_POINTS = 3,
    CMD_SEARCH_USER_RANK = 4,
    CMD_SEARCH_MULTI_POINTS = 5,
    CMD_SEARCH_NEARBY = 6,
    CMD_GIFT_REQUEST = 7,
    CMD_GIFT_CONFIRM = 8,
    CMD_CHAPT_REQUEST = 9,
    CMD_CHAPT_URL = 10,
    CMD_SEARCH_RANK_ONCE = 11,
    CMD_SEARCH_MY_POSITION = 12,
    CMD_FIX_REFEREE = 13,
    CMD_SEARCH_REFEREE = 14,
    CMD_USER_KEY = 15,
};

// App-information messages: 4-byte head (reserved, version, u16 kind); answers add 0x1000.
constexpr uint16_t kKindAppList = 2;
constexpr uint16_t kKindOpenAppInfo = 4;
constexpr uint16_t kAppAnswerOffset = 0x1000;
constexpr size_t kAppHeadSize = 4;
constexpr size_t kAppListRequestSize = 136;
constexpr size_t kOpenAppRequestSize = 72;

inline void putU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void putU16(std::string& out, uint16_t v) { qe::le::append16(out, v); }
inline void putU32(std::string& out, uint32_t v) { qe::le::append32(out, v); }
inline void putI32(std::string& out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }
// A fixed text field: at most size - 1 bytes of text, NUL-padded to size.
inline void putText(std::string& out, std::string_view text, size_t size) {
    size_t n = std::min(text.size(), size - 1);
    const void* nul = n ? std::memchr(text.data(), 0, n) : nullptr;
    if (nul) n = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    out.append(text.data(), n);
    out.append(size - n, '\0');
}
inline uint16_t getU16(const uint8_t* p) { return qe::le::u16(p); }
inline uint32_t getU32(const uint8_t* p) { return qe::le::u32(p); }
inline int32_t getI32(const uint8_t* p) { return qe::le::i32(p); }
// Reads a fixed text field of `size` bytes: stops at the first NUL, never reads past `size`.
inline std::string getText(const uint8_t* p, size_t size) {
    const void* nul = std::memchr(p, 0, size);
    size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : size;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Copies into a fixed char array, always NUL-terminated.
template <size_t N>
inline void copyText(char (&dst)[N], std::string_view src) {
    size_t n = std::min(src.size(), N - 1);
    const void* nul = n ? std::memchr(src.data(), 0, n) : nullptr;
    if (nul) n = static_cast<size_t>(static_cast<const char*>(nul) - src.data());
    std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, N - n);
}

// Header of a ranking message.
inline void putHeader(std::string& out, uint16_t kind, uint32_t cmd, uint32_t payloadLen) {
    putU8(out, 0);
    putU8(out, kProtoVersion);
    putU16(out, kind);
    putU32(out, cmd);
    putU32(out, payloadLen);
}

}  // namespace net

#pragma pack(push, 1)
struct SProtoData {
    uint8_t reserved;
    uint8_t version;
    uint16_t kind;
    uint32_t cmd;
    uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(SProtoData) == net::kHeaderSize);

struct SUserCreateParam {
    int gameId = 0;
    char devId[48] = {};
};

struct SUserInfo {
    int gameId = 0;
    char devId[48] = {};
    int gameFlag = 0;
    char name[32] = {};
};

struct SPointPerTab {
    int value = 0;
    char key[16] = {};
    char order = '1';
};

// The identity block in front of most requests.
struct SIdentity {
    int gameId = 0;
    char devId[48] = {};
    int gameFlag = 0;
};

struct SPointSetParam {
    SIdentity id;
    std::vector<SPointPerTab> points;
};

struct SPointSearchRankParam {
    SIdentity id;
    std::vector<std::string> keys;  // each kept within 15 characters on the wire
};

// rankd fills the four words as: user's value, user's rank position (0: not ranked),
// entries under the key, entries the user is ahead of.
struct SPointSearchRankResult {
    int value = 0;
    int position = 0;
    int total = 0;
    int behind = 0;
};

struct SPointSearchNtoMParam {
    SIdentity id;
    int first = 1;
    int count = 0;
    char key[16] = {};
};

struct SRankEntry {
    int gameFlag = 0;
    int value = 0;
    char name[32] = {};
    int position = 0;
};
using SPointSearchNtoMResult = SRankEntry;
using SPointSearchNearByResult = SRankEntry;
using SPointSearchMyPostionResult = SRankEntry;

struct SPointSearchNearByParam {
    SIdentity id;
    int count = 0;  // odd
    char key[16] = {};
};

// The user key of a game flag; `known` false while the client has none (the requests then go
// out in their older, shorter form).
struct SUserKey {
    bool known = false;
    uint8_t bytes[net::kUserKeySize] = {};
};

struct SGiftParam {
    int gameId = 0;
    int gameFlag = 0;
    char code[16] = {};
    SUserKey key;
};

// Owns its text; empty when the server answered with a bare result code.
struct SGiftReply {
    int value = 0;
    int size = 0;
    std::string text;
};

struct SChaptReqParam {
    int first = 0;
    int part1 = 0, part2 = 0, part3 = 0;
    char text[20] = {};
};

struct SChaptID {
    int part1 = 0, part2 = 0, part3 = 0;
};

struct SChaptURLParam {
    int first = 0;
    int part1 = 0, part2 = 0, part3 = 0;
};

struct SChaptURLResult {
    bool flag = false;
    int value = 0;
    std::string text1, text2, text3;
};

struct SRankParam {
    SIdentity id;
    int score = 0;
    char key[16] = {};
};

// Other players: counts[0] ahead of the score, counts[1] behind it, counts[2] level with it.
struct SRankResult {
    int counts[3] = {0, 0, 0};
};

struct SPointSearchMyPostion {
    SIdentity id;
    char key[32] = {};
};

struct SFixReferee {
    int gameFlag = 0;
    char name[64] = {};
    SUserKey key;
};

struct SFixRefereeResult {
    int result = 0;
};

struct SSearchReferee {
    int gameFlag = 0;
    SUserKey key;
};

// Command 15's answer: the device's game flag and, when issued now, its key.
struct SUserKeyResult {
    int gameFlag = 0;
    SUserKey key;
};

struct SSearchRefereeResult {
    int count = 0;
};

// One recommended app of the app-information server.
struct app_info {
    char name[256] = {};
    char size[32] = {};
    char describe[256] = {};
    char picUrl[256] = {};
    char appUrl[256] = {};
};

namespace net {
inline int packChapter(int p1, int p2, int p3) {
    return static_cast<int>(int64_t(p1) * 1000000 + int64_t(p2) * 1000 + p3);
}
inline SChaptID splitChapter(int packed) {
    SChaptID id;
    id.part1 = packed / 1000000;
    id.part2 = (packed / 1000) % 1000;
    id.part3 = packed % 1000;
    return id;
}
inline void putIdentity(std::string& out, const SIdentity& id) {
    putI32(out, id.gameId);
    putText(out, std::string_view(id.devId, strnlen(id.devId, sizeof id.devId)), kDevIdSize);
    putI32(out, id.gameFlag);
}
}  // namespace net
