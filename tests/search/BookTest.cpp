// The shipped opening book and the book reader: file checks, weighted draws, the mirror lookup,
// repetition refusal and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "SearchTestUtil.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/OpeningBook.h"
#include "search/OpeningLines.h"
#include "search/SearchEngineWsMD.h"

using searchtest::iccs;
using searchtest::LogCapture;
using searchtest::TempResources;

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t lockAfter(const std::vector<std::string>& moves) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    searchtest::playIccs(pos, moves);
    return pos.zobrist.lock1;
}

// An engine on its own position whose book is whatever TempResources holds at construction.
struct BookEngine {
    explicit BookEngine(const std::vector<std::string>& moves = {}) {
        pos.Startup(nullptr);
        searchtest::playIccs(pos, moves);
        engine = createSearchEngine(3);
        engine->setPositionStruct(&pos);
        engine->setPlayWSLayer(&layer);
        engine->setMaxDepth(2);
    }
    PositionStructMD pos;
    HeadlessPlayLayer layer;
    std::unique_ptr<SearchEngineWsMD> engine;
};

// ---------------------------------------------------------------------------------------------
// The book the build ships

TEST(ShippedBook, SortedLegalAndBroad) {
    const char* resources = std::getenv("QELVAR_RESOURCES");
    ASSERT_NE(resources, nullptr);
    std::vector<uint8_t> bytes = readFile(std::string(resources) + "/BOOK.DAT");
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 8, 0u);
    std::vector<BookItem> records(bytes.size() / 8);
    ASSERT_LE(records.size(), static_cast<size_t>(BOOK_SIZE));
    ASSERT_EQ(loadBookRecords(bytes.data(), bytes.size(), records.data()), static_cast<int>(records.size()));
    for (size_t i = 1; i < records.size(); ++i) ASSERT_LE(records[i - 1].lock, records[i].lock) << i;

    // Every lock must stand for a position on one of the opening lines.
    std::vector<uint8_t> text = readFile(std::string(QELVAR_SOURCE_DIR) + "/resources/data/openings.txt");
    std::vector<OpeningLine> lines;
    std::string error;
    ASSERT_TRUE(parseOpeningLines(std::string(text.begin(), text.end()), lines, error)) << error;
    std::map<uint32_t, std::string> fenOfLock;
    PositionStructMD pos;
    for (const OpeningLine& line : lines) {
        pos.Startup(nullptr);
        for (int mv : line.moves) {
            fenOfLock[pos.zobrist.lock1] = rules::toFen(pos);
            ASSERT_TRUE(pos.MakeMove(mv));
        }
    }
    std::map<uint32_t, int> movesOfLock;
    for (const BookItem& r : records) {
        auto it = fenOfLock.find(r.lock);
        ASSERT_NE(it, fenOfLock.end()) << "record for an unknown position " << r.lock;
        searchtest::loadFen(pos, it->second);
        EXPECT_TRUE(pos.LegalMove(r.mv) && pos.MakeMove(r.mv)) << it->second << " " << rules::toIccs(r.mv);
        EXPECT_GT(r.weight, 0);
        ++movesOfLock[r.lock];
    }
    EXPECT_GE(movesOfLock.size(), 400u);
    PositionStructMD start;
    start.Startup(nullptr);
    EXPECT_GE(movesOfLock[start.zobrist.lock1], 5);
}

// ---------------------------------------------------------------------------------------------
// Reader behaviour on small books

TEST(BookDraws, FollowTheWeights) {
    TempResources res;
    uint32_t start = lockAfter({});
    res.writeBook(
        {{start, uint16_t(iccs("h2e2")), 1}, {start, uint16_t(iccs("b0c2")), 1}, {start, uint16_t(iccs("c3c4")), 2}});
    BookEngine b;
    std::map<int, int> seen;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) ++seen[b.engine->SearchBook()];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[iccs("c3c4")] / double(kDraws), 0.5, 0.04);
    EXPECT_NEAR(seen[iccs("h2e2")] / double(kDraws), 0.25, 0.04);
    EXPECT_NEAR(seen[iccs("b0c2")] / double(kDraws), 0.25, 0.04);
}

TEST(BookDraws, MirrorImageAnswersWithTheMirroredMove) {
    TempResources res;
    // Only the position after b2e2 is in the book; h2e2 is its mirror image.
    res.writeBook({{lockAfter({"b2e2"}), uint16_t(iccs("h9g7")), 5}});
    BookEngine b({"h2e2"});
    EXPECT_EQ(b.engine->SearchBook(), iccs("b9c7"));
}

TEST(BookDraws, UnusableRecordsGiveNoMove) {
    TempResources res;
    uint32_t start = lockAfter({});
    // Weight 0, a move that is not legal here and one with off-board squares.
    res.writeBook({{start, uint16_t(iccs("h2e2")), 0}, {start, uint16_t(iccs("e3e5")), 9}, {start, 0xFFFF, 9}});
    BookEngine b;
    EXPECT_EQ(b.engine->SearchBook(), 0);
    b.engine->ResponseMove();
    EXPECT_GT(b.engine->getNodes(), 0);  // it searched instead
    EXPECT_NE(b.engine->getLastMove(), 0);
}

TEST(BookDraws, MoveRepeatingAPositionAThirdTimeIsNotPlayed) {
    TempResources res;
    const std::vector<std::string> shuffle = {"h0g2", "h9g7", "g2h0", "g7h9"};
    res.writeBook({{lockAfter({"h0g2", "h9g7", "g2h0"}), uint16_t(iccs("g7h9")), 1}});
    struct Case {
        int cycles;  // full shuffles before the one that reaches the book position
        bool bookPlayed;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        std::vector<std::string> moves;
        for (int i = 0; i < c.cycles; ++i) moves.insert(moves.end(), shuffle.begin(), shuffle.end());
        moves.insert(moves.end(), shuffle.begin(), shuffle.end() - 1);
        BookEngine b(moves);
        b.layer.sideToMove = 1;
        b.engine->ResponseMove();
        EXPECT_EQ(b.engine->getNodes() == 0, c.bookPlayed) << c.cycles;
        if (c.bookPlayed) {
            EXPECT_EQ(b.engine->getLastMove(), iccs("g7h9"));
        }
    }
}

TEST(BookFiles, DamagedFilesAreHandled) {
    uint32_t start = lockAfter({});
    auto record = [](uint32_t lock, const char* mv, uint16_t w) {
        std::vector<uint8_t> bytes = encodeBookRecords({{lock, uint16_t(iccs(mv)), w}});
        return bytes;
    };
    std::vector<uint8_t> one = record(start, "h2e2", 3);
    std::vector<uint8_t> tail = one;
    tail.insert(tail.end(), {1, 2, 3, 4});
    std::vector<uint8_t> unsorted = record(0xFFFFFFF0u, "a0a1", 1);
    for (uint8_t b : record(start, "h2e2", 3)) unsorted.push_back(b);
    for (uint8_t b : record(5, "a0a1", 1)) unsorted.push_back(b);
    std::vector<uint8_t> huge;
    for (int i = 0; i <= BOOK_SIZE; ++i) {
        std::vector<uint8_t> r = record(static_cast<uint32_t>(i) < start ? i : i + 1, "a0a1", 1);
        huge.insert(huge.end(), r.begin(), r.end());
    }
    struct Case {
        const char* name;
        bool present;
        std::vector<uint8_t> bytes;
        int size;
        const char* logged;
        int startMove;  // expected book move for the initial position
    } cases[] = {
        {"missing", false, {}, 0, "not found", 0},
        {"empty", true, {}, 0, "empty", 0},
        {"short", true, {1, 2, 3, 4, 5, 6, 7}, 0, "not a multiple of 8", 0},
        {"tail", true, tail, 1, "not a multiple of 8", iccs("h2e2")},
        {"unsorted", true, unsorted, 3, "not sorted", iccs("h2e2")},
        {"too long", true, huge, BOOK_SIZE, "only the first", 0},
    };
    for (const Case& c : cases) {
        TempResources res;
        if (c.present) res.writeFile("BOOK.DAT", c.bytes);
        LogCapture log;
        BookEngine b;
        EXPECT_EQ(Search.bookSize, c.size) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        EXPECT_EQ(b.engine->SearchBook(), c.startMove) << c.name;
    }
}

}  // namespace
