// What the ranking screens show, decided without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rank_ui/logic/RankStandings.h"

namespace {

using namespace rank_ui;

TEST(RankStandings, RankMarks) {
    struct Case {
        int position;
        RankPictures pictures;
        RankMark mark;
    } cases[] = {
        {1, {true, true}, RankMark::Medal},   {2, {true, true}, RankMark::Medal},
        {3, {true, false}, RankMark::Medal},  {4, {true, true}, RankMark::Digits},
        {2, {false, true}, RankMark::Digits}, {2, {false, false}, RankMark::Label},
        {40, {true, false}, RankMark::Label}, {0, {true, true}, RankMark::Digits},
    };
    for (const Case& c : cases) EXPECT_EQ(rankMarkFor(c.position, c.pictures), c.mark) << c.position;
}

TEST(RankStandings, DisplayNamesAreSafe) {
    struct Case {
        std::string raw;
        size_t maxBytes;
        std::string shown;
    } cases[] = {
        {"Alice", 30, "Alice"},
        {"\xE6\x9D\x8E\xE5\x9B\x9B", 30, "\xE6\x9D\x8E\xE5\x9B\x9B"},  // 李四
        {"\xE6\x9D\x8E\xE5\x9B\x9B", 4, "\xE6\x9D\x8E"},               // never half a character
        {std::string("ab\0cd", 5), 30, "ab"},                          // a fixed field ends at NUL
        {"a\xFF"
         "b",
         30,
         "a\xEF\xBF\xBD"
         "b"},                                                         // not UTF-8
        {"\xC0\xAF", 30, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
        {"\xED\xA0\x80", 30, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE6\x9D", 30, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut short
        {"line\nbreak\t", 30, "line break "},
        {std::string(100, 'x'), 30, std::string(30, 'x')},
        {"", 30, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(displayName(c.raw, c.maxBytes), c.shown) << c.raw;
}

TEST(RankStandings, RowsMarkTheOwnEntry) {
    std::vector<RankEntry> entries = {
        {11, 900, "first", 1}, {22, 800, "me", 2}, {33, 700, "third", 3}, {44, 5, "x", 40}};
    std::vector<RankRowView> rows = buildRows(entries, 22, RankPictures{true, true}, 30);
    ASSERT_EQ(rows.size(), 4u);
    const RankRowView* own = ownRow(rows);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->entry.position, 2);
    EXPECT_EQ(own->mark, RankMark::Medal);  // ranked 2: the second-place picture
    EXPECT_EQ(rows[3].mark, RankMark::Digits);
    EXPECT_FALSE(rows[0].own);
    // Without a game flag nobody's row is the player's.
    EXPECT_EQ(ownRow(buildRows(entries, 0, RankPictures{}, 30)), nullptr);
}

TEST(RankStandings, AHugeAnswerListsWhatAScreenShowsAndKeepsTheOwnRow) {
    std::vector<RankEntry> entries;
    for (int i = 0; i < 23830; ++i) entries.push_back({1000 + i, 90000 - i, std::string(32, 'x'), i + 1});
    std::vector<RankRowView> rows = buildRows(entries, 1000 + 20000, RankPictures{}, 30);
    ASSERT_EQ(rows.size(), kMaxRows);
    EXPECT_EQ(rows.front().entry.position, 1);
    ASSERT_NE(ownRow(rows), nullptr);
    EXPECT_EQ(ownRow(rows)->entry.position, 20001);
    EXPECT_TRUE(rows.back().own);
    EXPECT_LE(rows.back().name.size(), 30u);
    // Not in the answer: the first kMaxRows only.
    rows = buildRows(entries, 7, RankPictures{}, 30);
    EXPECT_EQ(rows.size(), kMaxRows);
    EXPECT_EQ(ownRow(rows), nullptr);
    EXPECT_TRUE(shownEntry(99, 5, 7) && !shownEntry(100, 5, 7) && shownEntry(5000, 7, 7) && !shownEntry(5000, 0, 0));
}

TEST(RankStandings, EmojiDrawCleanlyAndGapsAreMarked) {
    // "Ada" + a grinning face + "!" : the emoji becomes one "?", the rest stays.
    EXPECT_EQ(drawableName("Ada\xF0\x9F\x98\x80!"), "Ada?!");
    EXPECT_EQ(drawableName("\xE6\x9D\x8E\xE5\x9B\x9B"), "\xE6\x9D\x8E\xE5\x9B\x9B");  // Chinese stays
    EXPECT_EQ(drawableName(""), "");
    EXPECT_FALSE(gapBetween(2, 3));
    EXPECT_TRUE(gapBetween(3, 21));
    EXPECT_FALSE(gapBetween(21, 21));
}

TEST(RankStandings, RequestStates) {
    using Show = RankRequest::Show;
    struct Step {
        enum { Send, Rows, Done } what;
        int value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Show show;
    } cases[] = {
        {"before sending", {}, Show::Loading},
        {"queued, waiting", {{Step::Send, 0}}, Show::Loading},
        {"answered", {{Step::Send, 0}, {Step::Rows, 0}, {Step::Done, 0}}, Show::Rows},
        {"answered with nobody ranked", {{Step::Send, 0}, {Step::Done, 0}}, Show::Empty},
        {"the server cannot be reached", {{Step::Send, 0}, {Step::Done, 5}}, Show::Offline},
        {"deferred behind the identity", {{Step::Send, -1}}, Show::Loading},
        // Once the identity is made the deferred request is answered like a direct one.
        {"deferred, then answered", {{Step::Send, -1}, {Step::Rows, 0}, {Step::Done, 0}}, Show::Rows},
        {"deferred, then nobody ranked", {{Step::Send, -1}, {Step::Done, 0}}, Show::Empty},
        {"deferred, then the identity failed", {{Step::Send, -1}, {Step::Done, 5}}, Show::Offline},
    };
    for (const Case& c : cases) {
        RankRequest r;
        for (const Step& s : c.steps) {
            if (s.what == Step::Send) r.sent(s.value);
            if (s.what == Step::Rows) r.received();
            if (s.what == Step::Done) r.finished(s.value);
        }
        EXPECT_EQ(r.show(), c.show) << c.name;
    }
}

TEST(RankStandings, NewNamesAndByteLimits) {
    EXPECT_EQ(checkNewName("", 30), NameCheck::Empty);
    EXPECT_EQ(checkNewName("   ", 30), NameCheck::Empty);
    EXPECT_EQ(checkNewName(std::string(31, 'a'), 30), NameCheck::TooLong);
    EXPECT_EQ(checkNewName(std::string(24, 'a'), 24), NameCheck::Ok);
    EXPECT_EQ(checkNewName("\xE6\x9D\x8E\xE5\x9B\x9B", 6), NameCheck::Ok);

    EXPECT_FALSE(hasDisplayName("----"));
    EXPECT_FALSE(hasDisplayName(""));
    EXPECT_TRUE(hasDisplayName("Neo"));

    ByteLimit limit;
    EXPECT_EQ(limit.get(), 30);
    for (int ignored : {0, -1, 81, 1000}) {
        limit.set(ignored);
        EXPECT_EQ(limit.get(), 30) << ignored;
    }
    limit.set(24);
    EXPECT_TRUE(limit.allows(24));
    EXPECT_FALSE(limit.allows(25));
    limit.set(1);
    EXPECT_EQ(limit.get(), 1);
    limit.set(80);
    EXPECT_EQ(limit.get(), 80);
}

}  // namespace
