// The library of finished games: what it keeps of a game played on the model, the order and the
// cap, and what a damaged file does (an empty library, a log line, the next game still kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chess_ui/logic/ChessGame.h"
#include "chess_ui/logic/GameLibrary.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/HeadlessPlayLayer.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"
#include "tests/persistence/TempWritableDir.h"

namespace {

using xiangqi::ChessGame;
using xiangqi::GameLibrary;
using xiangqi::KeptGame;

class QuietView : public xiangqi::ChessGameView {
public:
    void stopClockAction() override {}
    void openHintShare() override {}
    void updateHintUndoPorpNumber() override {}
    void setUnSelectTexture() override {}
};

// Two rooks: the first closes the king's second rank, the second mates on its first.
constexpr const char* kTwoRooks = "4k4/9/1R7/R8/9/9/8p/9/9/3K5 w";
const char* const kTwoRooksMate[] = {"a6a8", "i3h3", "b7b9"};

KeptGame sampleGame(int n) {
    KeptGame g;
    g.date = 1700000000 + n;
    g.startFen = rules::kStartFen;
    g.moves = {"h2e2", "h9g7"};
    if (n % 2) g.moves.push_back("h0g2");
    g.result = KeptGame::Result(n % 3);
    g.reason = KeptGame::Reason((n + 1) % 3);
    g.level = uint8_t(1 + n % 7);
    g.redHuman = n % 2 == 0;
    g.blackHuman = true;
    g.durationSeconds = uint32_t(60 * n + 7);
    return g;
}

// Rewrites the trailing checksum so a doctored body passes it and meets the field checks.
void reseal(std::vector<uint8_t>& b) {
    uint32_t h = xiangqi::gamelibrary::checksum(b.data(), b.size() - 4);
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + size_t(i)] = uint8_t(h >> (8 * i));
}

class GameLibraryTest : public TempWritableDir {
protected:
    std::string file() const { return path(GameLibrary::kFileName); }

    // A game on the model with both sides as given (1 human, 0 computer); nothing searches, the
    // moves are handed over as the screen does once their slides end.
    void start(const char* fen, int redKind, int blackKind) {
        game = std::make_unique<ChessGame>(&view, &engineView);
        g_nLevel.store(3);
        game->getRedChessRole()->setRoleKind(redKind);
        game->getBlkChessRole()->setRoleKind(blackKind);
        game->setPlayers(redKind == 1 && blackKind == 1);
        game->createPosition(false);
        game->createEngine(3);
        game->wireEngine();
        std::string error;
        ASSERT_TRUE(rules::loadFen(*game->getPosStruct(), fen, &error)) << error;
        game->settleSideToMove();
    }
    ChessGame::Verdict play(const char* iccs) {
        int mv = rules::parseIccs(iccs);
        const PositionStructMD* pos = game->getPosStruct();
        _move_pccapture ply{mv, pos->ucpcSquares[rules::moveDst(mv)], pos->side};
        game->engine()->setLastMove(mv);
        return game->playMove(ply);
    }
    ChessGame::Verdict playToMate() {
        ChessGame::Verdict v;
        for (const char* m : kTwoRooksMate) v = play(m);
        return v;
    }
    void TearDown() override {
        game.reset();
        g_nLevel.store(0);
        TempWritableDir::TearDown();
    }

    QuietView view;
    HeadlessPlayLayer engineView;
    std::unique_ptr<ChessGame> game;
};

void expectSameGame(const KeptGame& a, const KeptGame& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.startFen, b.startFen);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.reason, b.reason);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.redHuman, b.redHuman);
    EXPECT_EQ(a.blackHuman, b.blackHuman);
    EXPECT_EQ(a.durationSeconds, b.durationSeconds);
}

TEST_F(GameLibraryTest, EveryFieldSurvivesAReopenNewestFirst) {
    std::vector<uint32_t> ids;
    {
        GameLibrary lib;
        EXPECT_TRUE(lib.games().empty());
        for (int n = 0; n < 4; ++n) ids.push_back(lib.add(sampleGame(n)));
    }
    GameLibrary reopened;
    ASSERT_EQ(reopened.games().size(), 4u);
    for (int n = 0; n < 4; ++n) {
        KeptGame want = sampleGame(n);
        want.id = ids[size_t(n)];
        SCOPED_TRACE(n);
        expectSameGame(reopened.games()[size_t(3 - n)], want);
    }
    // Dates far from now, both ways, and the longest clock survive too.
    KeptGame odd = sampleGame(1);
    odd.date = -5;
    odd.durationSeconds = UINT32_MAX;
    odd.moves.clear();
    uint32_t id = reopened.add(odd);
    odd.id = id;
    expectSameGame(GameLibrary().games().front(), odd);
    EXPECT_EQ(log(), "");
}

TEST_F(GameLibraryTest, KeepsTheNewest200AndDropsTheOldest) {
    {
        GameLibrary lib;
        for (int n = 0; n < 205; ++n) lib.add(sampleGame(n));
        ASSERT_EQ(lib.games().size(), GameLibrary::kCapacity);
    }
    GameLibrary reopened;
    const auto& games = reopened.games();
    ASSERT_EQ(games.size(), GameLibrary::kCapacity);
    EXPECT_EQ(games.front().date, sampleGame(204).date);
    EXPECT_EQ(games.back().date, sampleGame(5).date);
    EXPECT_TRUE(std::is_sorted(games.begin(), games.end(),
                               [](const KeptGame& a, const KeptGame& b) { return a.date > b.date; }));
    // Ids stay unique after the oldest fell out.
    std::vector<uint32_t> ids;
    for (const KeptGame& g : games) ids.push_back(g.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(GameLibraryTest, DeleteRemovesOnlyThatGameAndLasts) {
    uint32_t keep = 0, gone = 0;
    {
        GameLibrary lib;
        keep = lib.add(sampleGame(1));
        gone = lib.add(sampleGame(2));
        lib.add(sampleGame(3));
        EXPECT_TRUE(lib.remove(gone));
        EXPECT_FALSE(lib.remove(gone));
        EXPECT_FALSE(lib.remove(9999));
    }
    GameLibrary reopened;
    ASSERT_EQ(reopened.games().size(), 2u);
    EXPECT_EQ(reopened.find(gone), nullptr);
    ASSERT_NE(reopened.find(keep), nullptr);
    EXPECT_EQ(reopened.find(keep)->date, sampleGame(1).date);
}

TEST_F(GameLibraryTest, ADamagedFileReadsEmptyLogsAndTheNextGameIsKept) {
    std::vector<uint8_t> good;
    {
        GameLibrary lib;
        lib.add(sampleGame(1));
        lib.add(sampleGame(2));
        good = fileBytes(GameLibrary::kFileName);
    }
    ASSERT_GT(good.size(), 40u);
    auto doctored = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        reseal(b);
        return b;
    };
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    // Offsets: magic 0, version 4, count 8, first game at 12 (id, date 16, result 24, reason 25,
    // level 26, red 27, black 28, duration 29, fen length 33, fen 35).
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut to the header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"one byte flipped", flipped},
        {"garbage", bytesOf("this is not a library of games at all, just text")},
        {"another magic", doctored([](std::vector<uint8_t>& b) { b[0] = 'X'; })},
        {"a later version", doctored([](std::vector<uint8_t>& b) { b[4] = 2; })},
        {"count near 2^32", doctored([](std::vector<uint8_t>& b) { b[8] = b[9] = b[10] = b[11] = 0xff; })},
        {"count one more than the games", doctored([](std::vector<uint8_t>& b) { b[8] = 3; })},
        {"result out of range", doctored([](std::vector<uint8_t>& b) { b[24] = 3; })},
        {"side flag out of range", doctored([](std::vector<uint8_t>& b) { b[27] = 2; })},
        {"fen length past the end", doctored([](std::vector<uint8_t>& b) { b[33] = b[34] = 0xff; })},
        {"fen not a position", doctored([](std::vector<uint8_t>& b) { b[35] = 'x'; })},
        {"bytes after the last game", [&] {
             std::vector<uint8_t> b = good;
             b.insert(b.end() - 4, 0);
             reseal(b);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        putFile("herorank.dat", bytesOf("kept"));
        putFile(GameLibrary::kFileName, c.bytes);
        GameLibrary lib;
        EXPECT_TRUE(lib.games().empty());
        EXPECT_NE(log().find("game library"), std::string::npos) << log();
        uint32_t id = lib.add(sampleGame(7));
        GameLibrary reopened;
        ASSERT_EQ(reopened.games().size(), 1u);
        EXPECT_EQ(reopened.games().front().id, id);
        EXPECT_EQ(fileBytes("herorank.dat"), bytesOf("kept")) << "another save was touched";
    }
}

TEST_F(GameLibraryTest, AnIllegalMoveInAnIntactFileIsRefused) {
    KeptGame g = sampleGame(0);
    g.moves = {"h2e2", "h2e2"};  // the cannon is no longer there
    std::vector<KeptGame> out;
    std::string why;
    std::vector<uint8_t> bytes = xiangqi::gamelibrary::encode({g});
    EXPECT_FALSE(xiangqi::gamelibrary::decode(bytes.data(), bytes.size(), out, &why));
    EXPECT_NE(why.find("move 2"), std::string::npos) << why;
}

TEST_F(GameLibraryTest, AGameThatDoesNotReplayIsRefusedAndTheOthersStayReadable) {
    GameLibrary lib;
    const uint32_t kept = lib.add(sampleGame(1));
    struct Case {
        const char* what;
        std::string fen;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"illegal move", rules::kStartFen, {"h2e2", "h2e2"}},
        {"not a move", rules::kStartFen, {"zz"}},
        {"not a position", "rnbakabnr/9/9 w", {}},
        {"too many moves", rules::kStartFen, std::vector<std::string>(xiangqi::gamelibrary::kMaxMoves + 2, "h2e2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptGame bad = sampleGame(2);
        bad.startFen = c.fen;
        bad.moves = c.moves;
        EXPECT_EQ(lib.add(bad), 0u);
    }
    GameLibrary reopened;
    ASSERT_EQ(reopened.games().size(), 1u) << log();
    EXPECT_EQ(reopened.games().front().id, kept);
    EXPECT_NE(log().find("not kept"), std::string::npos);
}

TEST_F(GameLibraryTest, AGamePlayedToMateOnTheModelIsKeptAsPlayed) {
    start(kTwoRooks, 1, 1);
    ASSERT_EQ(playToMate().kind, ChessGame::Verdict::Kind::Mate);
    uint32_t id = xiangqi::keepFinishedGame(*game, 1, 3, 42.6f);
    ASSERT_NE(id, 0u);
    GameLibrary lib;
    ASSERT_EQ(lib.games().size(), 1u);
    const KeptGame& kept = lib.games().front();
    EXPECT_EQ(kept.id, id);
    rules::FenBoard start{};
    ASSERT_TRUE(rules::parseFen(kTwoRooks, start, nullptr));
    EXPECT_EQ(kept.startFen, rules::toFen(start)) << "the position the moves began from";
    EXPECT_EQ(kept.moves, (std::vector<std::string>{"a6a8", "i3h3", "b7b9"}));
    EXPECT_EQ(kept.result, KeptGame::Result::RedWins);
    EXPECT_EQ(kept.reason, KeptGame::Reason::Mate);
    EXPECT_TRUE(kept.twoPlayers());
    EXPECT_EQ(kept.level, 0) << "no computer, no level";
    EXPECT_EQ(kept.durationSeconds, 42u);
    EXPECT_GT(kept.date, 1600000000);
    EXPECT_EQ(kept.copyText(), kept.startFen + " moves a6a8 i3h3 b7b9");
    EXPECT_EQ(kept.chineseLines(), (std::vector<std::string>{"1. 车九进二 卒９平８", "2. 车八进二"}));
    EXPECT_EQ(kept.clipboardText(), kept.copyText() + "\n\n1. 车九进二 卒９平８\n2. 车八进二");

    // The mate taken back from the result panel: the game goes on and leaves the library.
    xiangqi::forgetFinishedGame(*game);
    EXPECT_TRUE(GameLibrary().games().empty());
}

TEST_F(GameLibraryTest, TheWinnerIsNamedWhicheverSideThePlayerHad) {
    // result as the play screen reports it: 1 the player won, 0 lost, 2 draw (two players: 1 when
    // black lost). The mated side is always the one to move.
    struct Case {
        int redKind, blackKind, result;
        KeptGame::Result want;
        KeptGame::Reason reason;
        int level;
    };
    const Case cases[] = {
        {1, 1, 1, KeptGame::Result::RedWins, KeptGame::Reason::Mate, 0},
        {1, 0, 1, KeptGame::Result::RedWins, KeptGame::Reason::Mate, 5},  // the player (red) mated the computer
        {0, 1, 0, KeptGame::Result::RedWins, KeptGame::Reason::Mate, 2},  // the computer (red) mated the player
        {0, 1, 2, KeptGame::Result::Draw, KeptGame::Reason::DrawAgreed, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redKind << c.blackKind << " result " << c.result);
        start(kTwoRooks, c.redKind, c.blackKind);
        playToMate();
        KeptGame kept = xiangqi::keptGameOf(*game, c.result, c.level, 1.f, 0);
        EXPECT_EQ(kept.result, c.want);
        EXPECT_EQ(kept.reason, c.reason);
        EXPECT_EQ(kept.level, c.level);
        EXPECT_EQ(kept.redHuman, c.redKind == 1);
        EXPECT_EQ(kept.blackHuman, c.blackKind == 1);
    }
}

TEST_F(GameLibraryTest, APuzzleIsNotKept) {
    start(kTwoRooks, 1, 0);
    game->setChallenge(true, "canju/puzzle.chess");
    playToMate();
    EXPECT_EQ(xiangqi::keepFinishedGame(*game, 1, 4, 3.f), 0u);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(GameLibraryTest, TakingBackAPuzzleMateLeavesTheGameKeptBeforeIt) {
    // A game is kept, then a puzzle is mated on a model at the same address and its mate taken
    // back: the earlier game is not the one taken back.
    start(kTwoRooks, 1, 0);
    playToMate();
    ASSERT_NE(xiangqi::keepFinishedGame(*game, 1, 4, 3.f), 0u);
    game->setChallenge(true, "canju/puzzle.chess");
    EXPECT_EQ(xiangqi::keepFinishedGame(*game, 1, 4, 3.f), 0u);
    xiangqi::forgetFinishedGame(*game);
    EXPECT_EQ(GameLibrary().games().size(), 1u);
}

}  // namespace
