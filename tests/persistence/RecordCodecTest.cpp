#include "persistence/RecordCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace persistence;

namespace {

// The fixtures are written with their own little-endian helper, independent of the codec's.
void le32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + size_t(i)] = uint8_t(v >> (8 * i));
}
void lef(std::vector<uint8_t>& b, size_t off, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    le32(b, off, u);
}

int mv(int from, int to) { return from | (to << 8); }

// A mid-game xiangqi record with every field set to a value that shows its place.
ChessSaveRecord sampleChess() {
    ChessSaveRecord r;
    r.board[0x37] = 20;  // black rook (row 3, col 7)
    r.board[0x33] = 20;
    r.board[0xc7] = 8;   // red king (row 12, col 7)
    r.board[0x36] = 16;  // black king
    r.board[0x99] = 13;  // red cannon
    r.side = 1;
    r.playInfo.undo = false;
    r.playInfo.cmputerMove = true;
    r.playInfo.startGame = true;
    r.playInfo.time = 123.5f;
    r.playInfo.touched = true;
    r.playInfo.hintOnce = false;
    r.playInfo.roateChess = true;
    r.playInfo.players = false;
    r.playInfo.drawImprove = true;
    r.playInfo.pieceRaised = true;
    r.playInfo.sideToMove = 1;
    r.redRole = {1, true, 17, true, false, true};
    r.blackRole = {0, false, 16, false, true, false};
    r.searchInfo.maxDepth = 6;
    r.moves = {{mv(0xa7, 0x97), 0, 0}, {mv(0x34, 0x44), 22, 1}, {mv(0x99, 0x39), 20, 0}};
    return r;
}

std::vector<uint8_t> sampleChessBytes() {
    std::vector<uint8_t> b(2725, 0);
    std::memcpy(b.data(), "01.1", 5);
    b[5 + 0x37] = 20;
    b[5 + 0x33] = 20;
    b[5 + 0xc7] = 8;
    b[5 + 0x36] = 16;
    b[5 + 0x99] = 13;
    le32(b, 264, 1);
    // play info at 268
    b[268 + 1] = 1;
    b[268 + 2] = 1;
    lef(b, 268 + 4, 123.5f);
    b[268 + 9] = 1;
    b[268 + 11] = 1;
    b[268 + 13] = 1;
    b[268 + 14] = 1;
    le32(b, 268 + 16, 1);
    // red role at 288, black at 304
    le32(b, 288, 1);
    b[288 + 4] = 1;
    le32(b, 288 + 8, 17);
    b[288 + 12] = 1;
    b[288 + 14] = 1;
    le32(b, 304, 0);
    le32(b, 304 + 8, 16);
    b[304 + 13] = 1;
    le32(b, 320, 6);
    const int moves[3][3] = {{mv(0xa7, 0x97), 0, 0}, {mv(0x34, 0x44), 22, 1}, {mv(0x99, 0x39), 20, 0}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 3; ++k) le32(b, 328 + i * 12 + k * 4, uint32_t(moves[i][k]));
    return b;
}

void expectSameRole(const _st_role_info_& a, const _st_role_info_& b) {
    EXPECT_EQ(a.roleKind, b.roleKind);
    EXPECT_EQ(a.moveDone, b.moveDone);
    EXPECT_EQ(a.curStep, b.curStep);
    EXPECT_EQ(a.hinted, b.hinted);
    EXPECT_EQ(a.finishSearch, b.finishSearch);
    EXPECT_EQ(a.moving, b.moving);
}

void expectSameChess(const ChessSaveRecord& a, const ChessSaveRecord& b) {
    EXPECT_EQ(a.board, b.board);
    EXPECT_EQ(a.side, b.side);
    const _st_play_info &p = a.playInfo, &q = b.playInfo;
    EXPECT_EQ(std::tie(p.undo, p.cmputerMove, p.startGame, p.touched, p.hintOnce, p.roateChess, p.players,
                       p.drawImprove, p.pieceRaised, p.sideToMove),
              std::tie(q.undo, q.cmputerMove, q.startGame, q.touched, q.hintOnce, q.roateChess, q.players,
                       q.drawImprove, q.pieceRaised, q.sideToMove));
    EXPECT_EQ(p.time, q.time);
    expectSameRole(a.redRole, b.redRole);
    expectSameRole(a.blackRole, b.blackRole);
    EXPECT_EQ(a.searchInfo.maxDepth, b.searchInfo.maxDepth);
    ASSERT_EQ(a.moves.size(), b.moves.size());
    for (size_t i = 0; i < a.moves.size(); ++i) {
        EXPECT_EQ(a.moves[i].mv, b.moves[i].mv) << i;
        EXPECT_EQ(a.moves[i].pcCaptured, b.moves[i].pcCaptured) << i;
        EXPECT_EQ(a.moves[i].side, b.moves[i].side) << i;
    }
}

TEST(ChessRecord, MatchesHandBuiltFixtureByteForByte) {
    const std::vector<uint8_t> fixture = sampleChessBytes();
    const std::vector<uint8_t> encoded = encodeChessRecord(sampleChess());
    ASSERT_EQ(encoded.size(), 2725u);
    for (size_t i = 0; i < fixture.size(); ++i) ASSERT_EQ(encoded[i], fixture[i]) << "offset " << i;

    ChessSaveRecord decoded;
    ASSERT_TRUE(decodeChessRecord(fixture.data(), fixture.size(), decoded));
    expectSameChess(decoded, sampleChess());
}

TEST(ChessRecord, GameWithoutMovesHasAnEmptyMoveArea) {
    ChessSaveRecord r = sampleChess();
    r.moves.clear();
    const auto bytes = encodeChessRecord(r);
    ASSERT_EQ(bytes.size(), 2725u);
    EXPECT_TRUE(std::all_of(bytes.begin() + 328, bytes.end(), [](uint8_t b) { return b == 0; }));
    ChessSaveRecord back;
    ASSERT_TRUE(decodeChessRecord(bytes.data(), bytes.size(), back));
    EXPECT_TRUE(back.moves.empty());
}

// The move area holds 199 whole records and ends inside the 200th.
TEST(ChessRecord, MoveListLimits) {
    auto movesOf = [](int count) {
        std::vector<_move_pccapture> m;
        for (int i = 0; i < count; ++i) {
            const int from = 0x33 + (i % 9), to = 0x43 + ((i / 9) % 9);
            m.push_back({mv(from, to), 0, i % 2});
        }
        return m;
    };
    for (int count : {1, 198, 199, 200, 250}) {
        SCOPED_TRACE(count);
        ChessSaveRecord r = sampleChess();
        r.moves = movesOf(count);
        const auto bytes = encodeChessRecord(r);
        ASSERT_EQ(bytes.size(), 2725u);
        ChessSaveRecord back;
        ASSERT_TRUE(decodeChessRecord(bytes.data(), bytes.size(), back));
        const size_t kept = std::min<size_t>(size_t(count), 199);
        ASSERT_EQ(back.moves.size(), kept);
        // The newest moves are kept, oldest of them first.
        for (size_t i = 0; i < kept; ++i) EXPECT_EQ(back.moves[i].mv, r.moves[r.moves.size() - kept + i].mv);
    }
}

TEST(ChessRecord, ShorterPayloadStopsAtLastWholeMoveAndZeroMoveEndsList) {
    std::vector<uint8_t> b = sampleChessBytes();
    ChessSaveRecord back;
    // 328 + 2 whole records + 5 stray bytes of the third.
    ASSERT_TRUE(decodeChessRecord(b.data(), 328 + 24 + 5, back));
    EXPECT_EQ(back.moves.size(), 2u);
    ASSERT_TRUE(decodeChessRecord(b.data(), 324, back));
    EXPECT_TRUE(back.moves.empty());
    le32(b, 328 + 12, 0);  // second move zero: the third one is not read
    ASSERT_TRUE(decodeChessRecord(b.data(), b.size(), back));
    EXPECT_EQ(back.moves.size(), 1u);
}

TEST(ChessRecord, DamagedRecordsAreNoSavedGame) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        Edit edit;
        size_t size;  // 0: whole fixture
    };
    const std::vector<Case> cases = {
        {"other version", [](auto& b) { b[3] = '2'; }, 0},
        {"version without NUL", [](auto& b) { b[4] = 'x'; }, 0},
        {"too short for the info block", [](auto&) {}, 323},
        {"dark-chess sized", [](auto&) {}, 320},
        {"longer than a record", [](auto& b) { b.resize(2726); }, 2726},
        {"empty", [](auto&) {}, 1},
        {"unknown piece code", [](auto& b) { b[5 + 0x55] = 15; }, 0},
        {"piece off the board", [](auto& b) { b[5 + 0x02] = 8; }, 0},
        {"side to move 2", [](auto& b) { le32(b, 264, 2); }, 0},
        {"negative time", [](auto& b) { lef(b, 272, -1.f); }, 0},
        {"NaN time", [](auto& b) { lef(b, 272, std::numeric_limits<float>::quiet_NaN()); }, 0},
        {"turn icon side 7", [](auto& b) { le32(b, 284, 7); }, 0},
        {"role kind 5", [](auto& b) { le32(b, 288, 5); }, 0},
        {"negative step count", [](auto& b) { le32(b, 304 + 8, uint32_t(-3)); }, 0},
        {"search depth 1000", [](auto& b) { le32(b, 320, 1000); }, 0},
        {"move off the board", [](auto& b) { le32(b, 328, uint32_t(mv(0x00, 0x44))); }, 0},
        {"move with high bits", [](auto& b) { le32(b, 328, uint32_t(mv(0x34, 0x44) | 0x10000)); }, 0},
        {"move captures a bad code", [](auto& b) { le32(b, 328 + 4, 99); }, 0},
        {"move by side 3", [](auto& b) { le32(b, 328 + 8, 3); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = sampleChessBytes();
        c.edit(b);
        std::string why;
        ChessSaveRecord out;
        out.side = 42;
        EXPECT_FALSE(decodeChessRecord(b.data(), c.size ? c.size : b.size(), out, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(out.side, 42) << "a refused record leaves the output alone";
    }
    ChessSaveRecord out;
    EXPECT_FALSE(decodeChessRecord(nullptr, 2725, out));
}

AnqiSaveRecord sampleAnqi() {
    AnqiSaveRecord r;
    r.slots[0] = {20, 1};
    r.slots[5] = {9, 0};
    r.slots[31] = {16, 1};
    r.playInfo = {true, 42.25f, 1, 0, 1};
    r.redRole = {1, true, 4, false, false, true};
    r.blackRole = {0, false, 3, true, true, false};
    return r;
}

std::vector<uint8_t> sampleAnqiBytes() {
    std::vector<uint8_t> b(320, 0);
    std::memcpy(b.data(), "01.1", 5);
    le32(b, 8 + 0 * 8, 20);
    le32(b, 8 + 0 * 8 + 4, 1);
    le32(b, 8 + 5 * 8, 9);
    le32(b, 8 + 31 * 8, 16);
    le32(b, 8 + 31 * 8 + 4, 1);
    b[268] = 1;
    lef(b, 272, 42.25f);
    le32(b, 276, 1);
    le32(b, 280, 0);
    le32(b, 284, 1);
    le32(b, 288, 1);
    b[288 + 4] = 1;
    le32(b, 288 + 8, 4);
    b[288 + 14] = 1;
    le32(b, 304 + 8, 3);
    b[304 + 12] = 1;
    b[304 + 13] = 1;
    return b;
}

TEST(AnqiRecord, MatchesHandBuiltFixtureByteForByte) {
    const auto fixture = sampleAnqiBytes();
    const auto encoded = encodeAnqiRecord(sampleAnqi());
    ASSERT_EQ(encoded.size(), 320u);
    for (size_t i = 0; i < fixture.size(); ++i) ASSERT_EQ(encoded[i], fixture[i]) << "offset " << i;

    AnqiSaveRecord d;
    ASSERT_TRUE(decodeAnqiRecord(fixture.data(), fixture.size(), d));
    const AnqiSaveRecord s = sampleAnqi();
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(d.slots[i].pieceCode, s.slots[i].pieceCode) << i;
        EXPECT_EQ(d.slots[i].faceUp, s.slots[i].faceUp) << i;
    }
    EXPECT_EQ(d.playInfo.clockRunning, true);
    EXPECT_EQ(d.playInfo.time, 42.25f);
    EXPECT_EQ(d.playInfo.playerColor, 1);
    EXPECT_EQ(d.playInfo.AIColor, 0);
    EXPECT_EQ(d.playInfo.sdPlayer, 1);
    expectSameRole(d.redRole, s.redRole);
    expectSameRole(d.blackRole, s.blackRole);
}

TEST(AnqiRecord, DamagedRecordsAreNoSavedGame) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    const std::vector<std::pair<const char*, Edit>> cases = {
        {"other version", [](auto& b) { b[1] = '2'; }},
        {"short", [](auto& b) { b.resize(319); }},
        {"chess sized", [](auto& b) { b.resize(2725); }},
        {"unknown piece", [](auto& b) { le32(b, 8 + 3 * 8, 7); }},
        {"face flag 2", [](auto& b) { le32(b, 8 + 0 * 8 + 4, 2); }},
        {"empty cell face up", [](auto& b) { le32(b, 8 + 1 * 8 + 4, 1); }},
        {"colour 3", [](auto& b) { le32(b, 276, 3); }},
        {"turn flag -1", [](auto& b) { le32(b, 284, uint32_t(-1)); }},
        {"infinite time", [](auto& b) { lef(b, 272, std::numeric_limits<float>::infinity()); }},
        {"role kind 9", [](auto& b) { le32(b, 304, 9); }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        auto b = sampleAnqiBytes();
        edit(b);
        AnqiSaveRecord out;
        std::string why;
        EXPECT_FALSE(decodeAnqiRecord(b.data(), b.size(), out, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(ChallengeTable, LayoutAndShortOrDamagedFiles) {
    ChallengeTable t = freshChallengeTable();
    t[0].status[0] = 1;
    t[1].status[199] = 2;
    t[2].status[51] = 1;
    std::vector<uint8_t> fixture(2412, 0);
    le32(fixture, 0, 0);
    le32(fixture, 4, 1);
    le32(fixture, 804, 1);
    le32(fixture, 804 + 4 + 199 * 4, 2);
    le32(fixture, 1608, 2);
    le32(fixture, 1608 + 4 + 51 * 4, 1);
    EXPECT_EQ(encodeChallengeTable(t), fixture);

    int repaired = -1;
    ChallengeTable back = decodeChallengeTable(fixture.data(), fixture.size(), &repaired);
    EXPECT_EQ(repaired, 0);
    EXPECT_EQ(encodeChallengeTable(back), fixture);

    // A short file is read as far as it goes; blocks it does not reach keep their heads.
    back = decodeChallengeTable(fixture.data(), 10, &repaired);
    EXPECT_EQ(repaired, 0);
    EXPECT_EQ(back[0].status[0], 1);
    EXPECT_EQ(back[1].model, 1);
    EXPECT_EQ(back[1].status[199], 0);
    EXPECT_EQ(back[2].model, 2);

    // Values no screen can show are read as "never opened".
    std::vector<uint8_t> bad = fixture;
    le32(bad, 8, 7);
    le32(bad, 804, 99);
    back = decodeChallengeTable(bad.data(), bad.size(), &repaired);
    EXPECT_EQ(repaired, 2);
    EXPECT_EQ(back[0].status[1], 0);
    EXPECT_EQ(back[1].model, 1);
}

TEST(HeroRank, LayoutAndShortFile) {
    HeroRankTable t{};
    t[0] = 3;       // level 1 wins
    t[10 * 3] = 1;  // dark chess wins
    t[10 * 3 + 2] = 5;
    std::vector<uint8_t> fixture(144, 0);
    le32(fixture, 0, 3);
    le32(fixture, 120, 1);
    le32(fixture, 128, 5);
    EXPECT_EQ(encodeHeroRank(t), fixture);
    EXPECT_EQ(decodeHeroRank(fixture.data(), fixture.size()), t);
    const HeroRankTable shortRead = decodeHeroRank(fixture.data(), 6);
    EXPECT_EQ(shortRead[0], 3);
    EXPECT_EQ(shortRead[30], 0);
}

}  // namespace
