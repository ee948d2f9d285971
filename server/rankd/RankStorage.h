#pragma once
// What rankd keeps, behind an interface so the SQLite default can be swapped for a shared
// store. Implementations are thread-safe: every worker thread calls them directly. Inputs are
// already bounded and NUL-free by the request parser; results are plain values.
#include <cstdint>
#include <string>
#include <vector>

namespace rankd {

struct RankRow {
    int32_t gameFlag = 0;
    int32_t value = 0;
    std::string name;
    int32_t position = 0;  // 1 is the best
};

struct PointIn {
    std::string key;
    int32_t value = 0;
    char order = '1';
};

// What the server knows of one of its ranking keys (seeded by the operator): the order ('1'
// higher is better, '0' lower is better) and the plausible values. Submissions to other keys,
// or outside the range, are refused.
struct RankRule {
    char order = '1';
    int32_t low = 0;
    int32_t high = 0;
};

struct ChapterRow {
    int32_t flag = 0;
    int32_t value = 0;
    std::string text1, text2, text3;
};

struct AppRow {
    std::string package, name, size, describe, picUrl, appUrl;
};

// The shape of the my-position answer (command 12).
constexpr int64_t kStandingsLeaders = 3;
constexpr int64_t kStandingsAround = 5;
constexpr int64_t kStandingsWithoutEntry = 10;

// Per-record results of setPoints.
constexpr int kPointStored = 0;
constexpr int kPointInvalid = 7;
// Why a gift code cannot be used now (giftRequest / giftConfirm); requests without the user's
// key are answered 8 for each of them, as older clients expect.
constexpr int kGiftAlreadyUsed = 8;  // by this user
constexpr int kGiftUnknown = 9;
constexpr int kGiftUsedUp = 10;
// fixReferee results (the answer word).
constexpr int32_t kRefereeAccepted = 0;
constexpr int32_t kRefereeAlreadySet = 1;
constexpr int32_t kRefereeUnknown = 2;

class RankStorage {
public:
    virtual ~RankStorage() = default;
    virtual bool ok() const = 0;
    // True once when a call on this thread since the last takeFailure() failed in the store
    // itself (connection lost, time-out, unexpected answer) rather than on its input, so the
    // handler answers "failed" and not "invalid". Stores that cannot fail so say false.
    virtual bool takeFailure() { return false; }

    // The user of (game, device); created on first ask. 0 on failure.
    virtual int32_t createUser(int32_t gameId, const std::string& devId) = 0;
    // True when `flag` is the user of (game, device).
    virtual bool checkUser(int32_t gameId, const std::string& devId, int32_t flag) = 0;
    virtual bool userExists(int32_t flag) = 0;
    // The key of a game flag: issued once (0; 8 when the flag has one already, 5 on failure),
    // read back for the requests that must come from the flag's owner ("" when it has none).
    virtual int issueUserKey(int32_t flag, const std::string& key) = 0;
    virtual bool userKey(int32_t flag, std::string& key) = 0;
    virtual bool setUserName(int32_t flag, const std::string& name) = 0;

    // The rule of a ranking key; false when the key is not one of the server's (or when the
    // store failed: takeFailure() says which).
    virtual bool rankingRule(const std::string& key, RankRule& out) = 0;
    // Keeps each value when it beats the user's stored one under the key's order (its rule's,
    // or for a key without one the order of its first submission). One transaction; `codes` gets one result per point.
    virtual bool setPoints(int32_t flag, const std::vector<PointIn>& points, std::vector<int>& codes) = 0;
    // value, position (0: not ranked), entries under the key, entries behind the user.
    virtual bool userRank(int32_t flag, const std::string& key, int32_t (&out)[4]) = 0;
    virtual bool top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) = 0;
    // `count` entries centred on the user's position (fewer at the ends); none when unranked.
    virtual bool nearBy(int32_t flag, const std::string& key, int32_t count, std::vector<RankRow>& out) = 0;
    // The standings a ranking screen shows: the leaders, then the entries from kStandingsAround
    // places above the user to as many below, in rank order, each once, the user's row included.
    // Without an entry: the top kStandingsWithoutEntry entries.
    virtual bool myPosition(int32_t flag, const std::string& key, std::vector<RankRow>& out) = 0;
    // Other players ahead of, behind, and level with `score`.
    virtual bool rankOnce(int32_t flag, const std::string& key, int32_t score, int32_t (&out)[3]) = 0;

    // 0, or why the code cannot be used now: kGiftAlreadyUsed, kGiftUnknown, kGiftUsedUp;
    // 5 when the store failed.
    virtual int giftRequest(int32_t flag, const std::string& code, int32_t& value, std::string& text) = 0;
    virtual int giftConfirm(int32_t flag, const std::string& code) = 0;

    virtual bool chapters(int32_t first, int32_t after, std::vector<int32_t>& numbers) = 0;
    // False when there is no such chapter (or on failure).
    virtual bool chapterUrl(int32_t first, int32_t number, ChapterRow& out) = 0;

    virtual int32_t fixReferee(int32_t flag, int32_t referee) = 0;
    // Referrals not reported before; they count as reported afterwards.
    virtual bool searchReferee(int32_t flag, int32_t& newReferrals) = 0;

    virtual bool appList(const std::string& exceptPackage, std::vector<AppRow>& out) = 0;
    virtual void openAppFlags(const std::string& package, uint8_t& flag1, uint8_t& flag2) = 0;

    // Seeding (operators' data file). Seeding again adds what is missing: a gift code keeps the
    // uses left; a ranking keeps its entries (a changed order re-sorts them).
    virtual bool addRanking(const std::string& key, const RankRule& rule) = 0;
    virtual bool addGift(const std::string& code, int32_t value, int32_t uses, const std::string& text) = 0;
    virtual bool addChapter(int32_t first, int32_t number, const ChapterRow& row) = 0;
    virtual bool addApp(const AppRow& app) = 0;
    virtual bool setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) = 0;
};

}  // namespace rankd
