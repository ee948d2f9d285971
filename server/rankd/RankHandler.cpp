#include "server/rankd/RankHandler.h"

#include <sys/random.h>

#include <algorithm>
#include <vector>

#include "net/NetProtocol.h"

using namespace net;

namespace rankd {
namespace {

std::string answer(uint32_t cmd, const std::string& payload) {
    std::string out;
    out.reserve(kHeaderSize + payload.size());
    putHeader(out, kKindRankAnswer, cmd, static_cast<uint32_t>(payload.size()));
    out += payload;
    return out;
}

std::string codeAnswer(uint32_t cmd, int code) { return answer(cmd, std::string(1, static_cast<char>(code))); }

struct Identity {
    int32_t gameId;
    std::string devId;
    int32_t flag;
};
Identity readIdentity(const uint8_t* p) { return Identity{getI32(p), getText(p + 4, kDevIdSize), getI32(p + 52)}; }

void putEntries(std::string& out, const std::vector<RankRow>& rows) {
    for (const RankRow& r : rows) {
        putI32(out, r.gameFlag);
        putI32(out, r.value);
        putText(out, r.name, 32);
        putI32(out, r.position);
    }
}

std::string hexOf(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Compares without stopping at the first difference, so the time taken tells nothing of the key.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

enum class Owner { Yes, No, Failed };

// Whether a gift or referee request acts for its own flag: a request carrying a key must carry
// the flag's; the older form (no key) is accepted only for a flag that was never given one, so
// that clients from before keys keep working for their own flag while a flag whose owner holds
// a key cannot be used by anyone else.
Owner ownerOf(RankStorage& storage, int32_t flag, const uint8_t* key) {
    std::string stored;
    if (!storage.userKey(flag, stored)) return storage.takeFailure() ? Owner::Failed : Owner::No;
    if (!key) return stored.empty() ? Owner::Yes : Owner::No;
    return !stored.empty() && sameKey(stored, hexOf(key, kUserKeySize)) ? Owner::Yes : Owner::No;
}

bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

size_t maxRankRequestSize(uint32_t cmd) {
    size_t payload = 88;
    switch (cmd) {
        case CMD_CREATE_USER: payload = 52; break;
        case CMD_SET_MISSION_POINTS: payload = kIdentitySize + 24 * kMaxRequestRecords; break;
        case CMD_SEARCH_USER_RANK: payload = kIdentitySize + kKeySize * kMaxRequestRecords; break;
        case CMD_SEARCH_MULTI_POINTS: payload = 80; break;
        case CMD_SEARCH_NEARBY:
        case CMD_SEARCH_RANK_ONCE: payload = 76; break;
        case CMD_GIFT_REQUEST:
        case CMD_GIFT_CONFIRM: payload = 24 + kUserKeySize; break;
        case CMD_CHAPT_REQUEST: payload = 28; break;
        case CMD_CHAPT_URL: payload = 8; break;
        case CMD_FIX_REFEREE: payload = 68 + kUserKeySize; break;
        case CMD_SEARCH_REFEREE: payload = 4 + kUserKeySize; break;
        case CMD_USER_KEY: payload = 52; break;
        default: break;  // 2, 12 and unknown commands: 88
    }
    return kHeaderSize + payload;
}

bool isCostlyRequest(const uint8_t* body, size_t length) {
    constexpr int64_t kCheap = 16;  // entries, keys or records
    if (length < kHeaderSize) return false;
    const uint8_t* p = body + kHeaderSize;
    const size_t n = length - kHeaderSize;
    switch (getU32(body + 4)) {
        case CMD_SET_MISSION_POINTS: return n > kIdentitySize + 24 * kCheap;
        case CMD_SEARCH_USER_RANK: return n > kIdentitySize + kKeySize * kCheap;
        case CMD_SEARCH_MULTI_POINTS: return n == 80 && getI32(p + 60) > kCheap;
        case CMD_SEARCH_NEARBY: return n == 76 && getI32(p + 56) > kCheap;
        default: return false;
    }
}

size_t maxAppRequestSize() { return std::max(kAppListRequestSize, kOpenAppRequestSize); }

bool RankHandler::handleRank(const uint8_t* body, size_t length, std::string& reply, std::string& why) {
    reply.clear();
    if (length < kHeaderSize) {
        why = "short header";
        return false;
    }
    if (getU16(body + 2) != kKindRankRequest) {
        why = "wrong message kind";
        return false;
    }
    if (body[0] != 0 || body[1] != kProtoVersion) {
        why = "unknown protocol version or reserved byte set";
        return false;
    }
    const uint32_t cmd = getU32(body + 4);
    const uint32_t declared = getU32(body + 8);
    const uint8_t* p = body + kHeaderSize;
    const size_t n = length - kHeaderSize;
    if (declared != n) {
        reply = codeAnswer(cmd, ERR_INVALID);
        return true;
    }
    const int kBad = ERR_INVALID;
    m_storage.takeFailure();  // a failure left from an earlier request on this thread
    std::string out;
    switch (cmd) {
        case CMD_CREATE_USER: {
            if (n != 52) break;
            std::string dev = getText(p + 4, kDevIdSize);
            if (dev.empty()) break;
            int32_t flag = m_storage.createUser(getI32(p), dev);
            if (flag == 0) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putI32(out, flag);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_MODIFY_USER_NAME: {
            if (n != 88) break;
            Identity id = readIdentity(p);
            std::string name = getText(p + 56, 32);
            if (name.empty() || !m_storage.checkUser(id.gameId, id.devId, id.flag)) break;
            reply = codeAnswer(cmd, m_storage.setUserName(id.flag, name) ? ERR_SUCCESS : ERR_FAILED);
            return true;
        }
        case CMD_SET_MISSION_POINTS: {
            if (n < kIdentitySize + 24 || (n - kIdentitySize) % 24 != 0) break;
            size_t count = (n - kIdentitySize) / 24;
            if (count > kMaxRequestRecords) break;
            Identity id = readIdentity(p);
            if (!m_storage.checkUser(id.gameId, id.devId, id.flag)) break;
            // Only the server's own keys take values, within their plausible range and under
            // their own order (whatever order flag the record carries): a record for any other
            // key, or out of range, is refused on its own with 7.
            std::vector<int> codes(count, kPointInvalid);
            std::vector<PointIn> points;
            std::vector<size_t> where;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* r = p + kIdentitySize + 24 * i;
                PointIn point{getText(r + 4, kKeySize), getI32(r), static_cast<char>(r[20])};
                RankRule rule;
                if (point.order != '0' && point.order != '1') continue;
                if (!m_storage.rankingRule(point.key, rule)) {
                    if (!m_storage.takeFailure()) continue;
                    reply = codeAnswer(cmd, ERR_FAILED);
                    return true;
                }
                if (point.value < rule.low || point.value > rule.high) continue;
                point.order = rule.order;
                points.push_back(std::move(point));
                where.push_back(i);
            }
            std::vector<int> stored;
            if (!points.empty() && (!m_storage.setPoints(id.flag, points, stored) || stored.size() != points.size())) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            for (size_t k = 0; k < where.size(); ++k) codes[where[k]] = stored[k];
            for (int c : codes) putU8(out, static_cast<uint8_t>(c));
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_USER_RANK: {
            if (n < kIdentitySize + kKeySize || (n - kIdentitySize) % kKeySize != 0) break;
            size_t count = (n - kIdentitySize) / kKeySize;
            if (count > kMaxRequestRecords) break;
            Identity id = readIdentity(p);
            for (size_t i = 0; i < count; ++i) {
                int32_t r[4] = {0, 0, 0, 0};
                if (!m_storage.userRank(id.flag, getText(p + kIdentitySize + kKeySize * i, kKeySize), r)) {
                    reply = codeAnswer(cmd, ERR_FAILED);
                    return true;
                }
                for (int32_t v : r) putI32(out, v);
            }
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_MULTI_POINTS: {
            if (n != 80) break;
            int32_t first = getI32(p + 56), count = getI32(p + 60);
            std::string key = getText(p + 64, kKeySize);
            if (first < 1 || count < 1 || count > kMaxListEntries || key.empty()) break;
            std::vector<RankRow> rows;
            if (!m_storage.top(key, first, count, rows)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putEntries(out, rows);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_NEARBY: {
            if (n != 76) break;
            Identity id = readIdentity(p);
            int32_t count = getI32(p + 56);
            std::string key = getText(p + 60, kKeySize);
            if (count < 1 || count > kMaxListEntries || count % 2 == 0 || key.empty()) break;
            std::vector<RankRow> rows;
            if (!m_storage.nearBy(id.flag, key, count, rows)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putEntries(out, rows);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_USER_KEY: {
            if (n != 52) break;
            std::string dev = getText(p + 4, kDevIdSize);
            if (dev.empty()) break;
            int32_t flag = m_storage.createUser(getI32(p), dev);
            uint8_t key[kUserKeySize];
            if (flag == 0 || getrandom(key, sizeof key, 0) != static_cast<ssize_t>(sizeof key)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            // The key goes out once, when it is issued; asked again, the flag alone.
            int r = m_storage.issueUserKey(flag, hexOf(key, sizeof key));
            if (r != 0 && r != 8) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putI32(out, flag);
            if (r == 0) out.append(reinterpret_cast<const char*>(key), sizeof key);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_GIFT_REQUEST:
        case CMD_GIFT_CONFIRM: {
            if (n != 24 && n != 24 + kUserKeySize) break;
            const bool keyed = n != 24;
            int32_t flag = getI32(p + 4);
            std::string code = getText(p + 8, 16);
            if (code.empty() || !m_storage.userExists(flag)) break;
            Owner owner = ownerOf(m_storage, flag, keyed ? p + 24 : nullptr);
            if (owner != Owner::Yes) {
                reply = codeAnswer(cmd, owner == Owner::Failed ? ERR_FAILED : kBad);
                return true;
            }
            // Older clients read 8 for any code that cannot be used now.
            auto told = [keyed](int r) {
                return !keyed && (r == kGiftUnknown || r == kGiftUsedUp) ? int(kGiftAlreadyUsed) : r;
            };
            if (cmd == CMD_GIFT_CONFIRM) {
                reply = codeAnswer(cmd, told(m_storage.giftConfirm(flag, code)));
                return true;
            }
            int32_t value = 0;
            std::string text;
            int r = m_storage.giftRequest(flag, code, value, text);
            if (r != 0) {
                reply = codeAnswer(cmd, told(r));
                return true;
            }
            if (text.size() > 4096) text.resize(4096);
            putI32(out, value);
            putI32(out, static_cast<int32_t>(text.size() + 1));
            out += text;
            out.push_back('\0');
            reply = answer(cmd, out);
            return true;
        }
        case CMD_CHAPT_REQUEST: {
            if (n != 28) break;
            std::vector<int32_t> numbers;
            if (!m_storage.chapters(getI32(p), getI32(p + 4), numbers)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putI32(out, static_cast<int32_t>(numbers.size()));
            for (int32_t v : numbers) putI32(out, v);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_CHAPT_URL: {
            if (n != 8) break;
            ChapterRow row;
            if (!m_storage.chapterUrl(getI32(p), getI32(p + 4), row)) {
                reply = codeAnswer(cmd, ERR_GIFT_UNUSABLE);
                return true;
            }
            for (std::string* t : {&row.text1, &row.text2, &row.text3})
                if (t->size() > 4096) t->resize(4096);
            putI32(out, row.flag);
            putI32(out, row.value);
            putI32(out, static_cast<int32_t>(row.text1.size() + 1));
            putI32(out, static_cast<int32_t>(row.text2.size() + 1));
            putI32(out, static_cast<int32_t>(row.text3.size() + 1));
            for (const std::string* t : {&row.text1, &row.text2, &row.text3}) {
                out += *t;
                out.push_back('\0');
            }
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_RANK_ONCE: {
            if (n != 76) break;
            Identity id = readIdentity(p);
            std::string key = getText(p + 60, kKeySize);
            if (key.empty()) break;
            int32_t counts[3];
            if (!m_storage.rankOnce(id.flag, key, getI32(p + 56), counts)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            for (int32_t v : counts) putI32(out, v);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_MY_POSITION: {
            if (n != 88) break;
            Identity id = readIdentity(p);
            std::string key = getText(p + 56, kLongKeySize);
            if (key.empty()) break;
            std::vector<RankRow> rows;
            if (!m_storage.myPosition(id.flag, key, rows)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putEntries(out, rows);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_FIX_REFEREE: {
            if (n != 68 && n != 68 + kUserKeySize) break;
            int32_t flag = getI32(p);
            std::string name = getText(p + 4, 64);
            if (!allDigits(name) || !m_storage.userExists(flag)) break;
            Owner owner = ownerOf(m_storage, flag, n != 68 ? p + 68 : nullptr);
            if (owner != Owner::Yes) {
                reply = codeAnswer(cmd, owner == Owner::Failed ? ERR_FAILED : kBad);
                return true;
            }
            int32_t result = m_storage.fixReferee(flag, static_cast<int32_t>(std::stol(name)));
            if (m_storage.takeFailure()) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putI32(out, result);
            reply = answer(cmd, out);
            return true;
        }
        case CMD_SEARCH_REFEREE: {
            if (n != 4 && n != 4 + kUserKeySize) break;
            int32_t count = 0;
            Owner owner = ownerOf(m_storage, getI32(p), n != 4 ? p + 4 : nullptr);
            if (owner != Owner::Yes) {
                reply = codeAnswer(cmd, owner == Owner::Failed ? ERR_FAILED : kBad);
                return true;
            }
            if (!m_storage.searchReferee(getI32(p), count)) {
                reply = codeAnswer(cmd, ERR_FAILED);
                return true;
            }
            putI32(out, count);
            reply = answer(cmd, out);
            return true;
        }
        default: break;
    }
    // A user check that failed in the store (not on the request) answers "failed".
    reply = codeAnswer(cmd, m_storage.takeFailure() ? ERR_FAILED : kBad);
    return true;
}

bool RankHandler::handleAppInfo(const uint8_t* body, size_t length, std::string& reply, std::string& why) {
    reply.clear();
    if (length < kAppHeadSize) {
        why = "short app-information head";
        return false;
    }
    if (body[0] != 0 || body[1] != kProtoVersion) {
        why = "unknown app-information version or reserved byte set";
        return false;
    }
    uint16_t kind = getU16(body + 2);
    std::string out;
    putU8(out, 0);
    putU8(out, kProtoVersion);
    putU16(out, static_cast<uint16_t>(kind + kAppAnswerOffset));
    if (kind == kKindAppList) {
        if (length != kAppListRequestSize) {
            why = "app list request of the wrong size";
            return false;
        }
        std::string package = getText(body + 4, 64);
        std::vector<AppRow> apps;
        if (!m_storage.appList(package, apps)) apps.clear();
        std::string texts;
        int32_t count = 0;
        // Each field is cut to its record size on the client; cut here too so that one answer
        // stays far below the body bound whatever was seeded.
        for (const AppRow& a : apps) {
            std::string one;
            auto add = [&one](const std::string& t, size_t size) {
                one.append(t.data(), std::min(t.size(), size - 1));
                one.push_back('\0');
            };
            add(a.name, 256);
            add(a.size, 32);
            add(a.describe, 256);
            add(a.picUrl, 256);
            add(a.appUrl, 256);
            if (texts.size() + one.size() > kMaxBodySize / 2) break;
            texts += one;
            ++count;
        }
        putI32(out, count);
        out += texts;
        reply = std::move(out);
        return true;
    }
    if (kind == kKindOpenAppInfo) {
        if (length != kOpenAppRequestSize) {
            why = "open-app request of the wrong size";
            return false;
        }
        uint8_t f1 = 0, f2 = 0;
        m_storage.openAppFlags(getText(body + 4, 64), f1, f2);
        putU8(out, f1);
        putU8(out, f2);
        reply = std::move(out);
        return true;
    }
    why = "unknown app-information kind";
    return false;
}

}  // namespace rankd
