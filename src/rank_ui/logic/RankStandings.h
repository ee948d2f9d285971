#pragma once
// What a ranking screen shows, worked out without a window: the rows of an answer with their rank
// marks and display names, the player's own row, the state of the request, and the checks of a
// new display name. The screens only draw what this says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rank_ui {

// One entry of the server's my-position answer.
struct RankEntry {
    int gameFlag = 0;
    int value = 0;
    std::string name;  // bytes as received: not necessarily valid UTF-8, not necessarily ended
    int position = 0;  // 1 is the best
};

// How a row shows its rank: a medal picture for the first three places when the pictures exist,
// else the digit atlas when it exists, else a plain label.
enum class RankMark { Medal, Digits, Label };

struct RankPictures {
    bool medals = false;  // "ranking/ico_no_1.png" .. 3 (or the screen's own folder)
    bool digits = false;  // "ranking/ico_number_rank.png"
};

RankMark rankMarkFor(int position, const RankPictures& pictures);

// Names cross the network as fixed fields of bytes. What is shown is valid UTF-8 (a byte that does
// not start or continue a character becomes U+FFFD), stops at the first NUL, holds no control
// characters, and is cut to at most maxBytes without splitting a character.
std::string displayName(std::string_view raw, size_t maxBytes);

// What a label can draw of a display name: characters beyond the basic plane (emoji, which the
// system font has no glyph for) become one clean "?" each instead of a box.
std::string drawableName(std::string_view shown);

// Whether a gap marker goes between two listed rows: their places are not next to each other
// (the top three, then the places around the player).
inline bool gapBetween(int abovePosition, int belowPosition) { return belowPosition > abovePosition + 1; }

// The first `chars` characters of valid UTF-8 text, and the number of characters in it.
std::string utf8Prefix(std::string_view text, size_t chars);
size_t utf8Count(std::string_view text);

struct RankRowView {
    RankEntry entry;
    std::string name;  // displayName of entry.name
    RankMark mark = RankMark::Label;
    bool own = false;
};

// What one screen lists at most: far more than a real answer holds (the top three and the
// places around the player), so a hostile answer of thousands of entries costs no more.
inline constexpr size_t kMaxRows = 100;
// Whether entry `index` of an answer can be shown: one of the first kMaxRows, or the player's own.
inline bool shownEntry(size_t index, int gameFlag, int ownFlag) {
    return index < kMaxRows || (ownFlag != 0 && gameFlag == ownFlag);
}

// The rows in answer order, at most kMaxRows (the player's own entry kept in the last place when
// it comes later); the own row is the entry whose game flag is ownFlag (0: none).
std::vector<RankRowView> buildRows(const std::vector<RankEntry>& entries, int ownFlag, const RankPictures& pictures,
                                   size_t nameBytes);
// The own row of built rows, or null.
const RankRowView* ownRow(const std::vector<RankRowView>& rows);

// The request of one screen visit: the send result (-100 before sending, 0 queued, -1 deferred
// behind the player's ranking identity) and what the worker has answered since.
class RankRequest {
public:
    static constexpr int kNotSent = -100;
    enum class Show { Loading, Rows, Offline, Empty };

    void sent(int result) { sendResult_ = result; }
    int sendResult() const { return sendResult_; }
    // The worker finished a my-position request with this result code (0: answered).
    void finished(int code);
    // Rows arrived (the answer's entries).
    void received() { received_ = true; }
    // Whether this visit takes the answer: a request queued directly, or one deferred behind the
    // player's ranking identity (its answer comes once the identity is made).
    bool takesAnswers() const { return sendResult_ == 0 || sendResult_ == -1; }
    Show show() const;
    bool done() const { return show() != Show::Loading; }

private:
    int sendResult_ = kNotSent;
    bool received_ = false;
    bool failed_ = false;
    bool answeredEmpty_ = false;
};

// Whether the player has chosen a display name: the ranking identity starts with "----".
inline bool hasDisplayName(std::string_view name) { return !name.empty() && name != "----"; }

// A new display name, as typed: refused when empty (after trimming spaces) or longer than the
// field's byte limit.
enum class NameCheck { Ok, Empty, TooLong };
NameCheck checkNewName(std::string_view text, size_t maxBytes);

// The text fields' byte limit: 30 unless set; setMaxStringLength takes 1..80 and ignores the rest.
class ByteLimit {
public:
    static constexpr int kDefault = 30;
    void set(int n) {
        if (n >= 1 && n <= 80) limit_ = n;
    }
    int get() const { return limit_; }
    // Whether text may grow to this many bytes.
    bool allows(size_t bytes) const { return bytes <= size_t(limit_); }

private:
    int limit_ = kDefault;
};

}  // namespace rank_ui
