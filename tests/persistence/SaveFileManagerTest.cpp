#include <climits>
#include <cstring>
#include <fstream>

#include "TempWritableDir.h"
#include "persistence/SaveFileManager.h"
#include "tests/support/DiskFaults.h"

using namespace persistence;

namespace {

class SaveFiles : public TempWritableDir {
protected:
    void SetUp() override {
        TempWritableDir::SetUp();
        SaveFileManager::resetInstance();
        mgr = SaveFileManager::getInstance();
    }
    void TearDown() override {
        SaveFileManager::resetInstance();
        TempWritableDir::TearDown();
    }
    // What a relaunch does to the manager and the settings store.
    void relaunch() {
        SaveFileManager::resetInstance();
        qe::SettingsStore::resetInstance();
        mgr = SaveFileManager::getInstance();
    }
    static ChessSaveRecord someGame(int moves) {
        ChessSaveRecord r;
        r.board[0x37] = 16;
        r.board[0xc7] = 8;
        r.side = moves % 2;
        r.playInfo.sideToMove = r.side;
        r.redRole.roleKind = 1;
        r.searchInfo.maxDepth = 4;
        for (int i = 0; i < moves; ++i) r.moves.push_back({0x33 + (i % 9) + ((0x43 + i % 9) << 8), 0, i % 2});
        return r;
    }
    SaveFileManager* mgr = nullptr;
};

TEST_F(SaveFiles, ModeFilesAndNames) {
    struct Case {
        int mode;
        const char* name;
    };
    for (const Case& c :
         {Case{0, "curChessInfo.dat"}, Case{1, "curPlayersData.dat"}, Case{3, "curAnqi.dat"}, Case{2, ""}}) {
        SCOPED_TRACE(c.mode);
        mgr->setPlayMode(c.mode);
        EXPECT_EQ(mgr->getDataFileSrc_v2(), c.name);
        EXPECT_EQ(mgr->getDataFileSrc(), *c.name ? path(c.name) : "");
    }
    EXPECT_EQ(mgr->getCurDataInfoFile(), path("curChessInfo.dat"));
    EXPECT_EQ(mgr->getPlayersDataFile(), path("curPlayersData.dat"));
    EXPECT_EQ(mgr->getCurAnqiFile(), path("curAnqi.dat"));

    const std::pair<const char*, const char*> puzzles[] = {
        {"challenge/model/roadchess/lubt5.dat", "lubt5_info.dat"},
        {"challenge/model/killer/12.dat", "12_info.dat"},
        {"dir.v2/puzzle", "puzzle_info.dat"},
        {"a.b.c", "a.b_info.dat"},
        {"../../escape/x.dat", "x_info.dat"},
    };
    for (const auto& [puzzle, info] : puzzles) EXPECT_EQ(SaveFileManager::puzzleInfoFileName(puzzle), info) << puzzle;
    EXPECT_EQ(mgr->getPuzzleInfoFile("challenge/model/roadchess/lubt5.dat"), path("lubt5_info.dat"));
}

TEST_F(SaveFiles, InitialStateAndSelectedPuzzle) {
    EXPECT_TRUE(mgr->getNewGame());
    EXPECT_EQ(mgr->getStIntModelBigSmall().model, -1);
    mgr->setStIntModelBigSmall({1, 0, 4});
    EXPECT_EQ(mgr->getStIntModelBigSmall().small, 4);
    EXPECT_EQ(mgr->getFileRD(), nullptr);
}

TEST_F(SaveFiles, ChessGameRoundTripsThroughItsModeFile) {
    mgr->setPlayMode(0);
    mgr->setFileRD(false);
    const ChessSaveRecord game = someGame(199);
    ASSERT_TRUE(mgr->saveChessRecord(game));
    mgr->deleteFileFD();
    EXPECT_EQ(fileBytes("curChessInfo.dat").size(), 4 + 2725 + 4u);

    relaunch();
    mgr->setPlayMode(0);
    EXPECT_TRUE(mgr->isVersionRight(mgr->getDataFileSrc()));
    mgr->setFileRD(false);
    ChessSaveRecord back;
    ASSERT_TRUE(mgr->readChessRecord(back));
    ASSERT_EQ(back.moves.size(), 199u);
    EXPECT_EQ(back.moves.front().mv, game.moves.front().mv);
    EXPECT_EQ(back.moves.back().mv, game.moves.back().mv);
    const auto board = mgr->getChessData(false);
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(*board, game.board);
}

TEST_F(SaveFiles, PuzzleGameUsesItsInfoFile) {
    mgr->setPlayMode(2);
    mgr->setFileRD(true, "challenge/model/roadchess/lubt5.dat");
    ASSERT_TRUE(mgr->saveChessRecord(someGame(3)));
    EXPECT_TRUE(SaveFileManager::isFileExist(path("lubt5_info.dat")));
    EXPECT_TRUE(mgr->getChessData(true, "challenge/model/roadchess/lubt5.dat").has_value());
    EXPECT_FALSE(mgr->getChessData(true, "challenge/model/roadchess/lubt6.dat").has_value());
    EXPECT_FALSE(SaveFileManager::isFileExist(path("lubt6_info.dat"))) << "a preview creates no file";
}

TEST_F(SaveFiles, DarkChessRoundTripAndRemoval) {
    mgr->setPlayMode(3);
    mgr->setFileRD(false);
    AnqiSaveRecord game;
    game.slots[7] = {21, 1};
    game.playInfo = {true, 3.5f, 0, 1, 0};
    ASSERT_TRUE(mgr->saveAnqiRecord(game));
    EXPECT_EQ(fileBytes("curAnqi.dat").size(), 4 + 320 + 4u);
    AnqiSaveRecord back;
    ASSERT_TRUE(mgr->readAnqiRecord(back));
    EXPECT_EQ(back.slots[7].pieceCode, 21);
    EXPECT_EQ(back.playInfo.AIColor, 1);
    const auto slots = mgr->getAnqiData();
    ASSERT_TRUE(slots.has_value());
    EXPECT_EQ((*slots)[7].faceUp, 1);
    EXPECT_TRUE(mgr->isVersionRight(path("curAnqi.dat")));

    // Leaving before the colours are decided removes the save.
    mgr->deleteFileFD();
    putFile("curAnqi.dat.tmp", {1, 2, 3});  // left by a save that a crash cut off
    SaveFileManager::removeChessDataFile(mgr->getDataFileSrc());
    EXPECT_FALSE(SaveFileManager::isFileExist(path("curAnqi.dat")));
    EXPECT_FALSE(SaveFileManager::isFileExist(path("curAnqi.dat.tmp")));
    EXPECT_FALSE(mgr->getAnqiData().has_value());
    SaveFileManager::removeChessDataFile(mgr->getDataFileSrc());  // absent: nothing happens
}

// Whatever is in the file, it means "no saved game", says why, and stays until the next save.
TEST_F(SaveFiles, BadFilesMeanNoSavedGame) {
    std::vector<uint8_t> wrongVersion = encodeChessRecord(someGame(2));
    wrongVersion[3] = '2';
    std::vector<uint8_t> random(3000);
    for (size_t i = 0; i < random.size(); ++i) random[i] = uint8_t(i * 2654435761u >> 13);
    const std::vector<uint8_t> whole = recordFile(encodeChessRecord(someGame(2)));
    const std::vector<uint8_t> darkInChess = recordFile(encodeAnqiRecord(AnqiSaveRecord{}));
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "empty file"},
        {"wrong version", recordFile(wrongVersion), "wrong version"},
        {"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + 1000), "no saved game"},
        {"end mark missing", std::vector<uint8_t>(whole.begin(), whole.end() - 4), "cut short"},
        {"oversized",
         [&] {
             auto r = encodeChessRecord(someGame(2));
             r.resize(4000);
             return recordFile(r);
         }(),
         "too long"},
        {"dark record", darkInChess, "too short"},
        {"random", random, "no saved game"},
    };
    mgr->setPlayMode(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile("curChessInfo.dat", c.file);
        log_.clear();
        EXPECT_FALSE(mgr->isVersionRight(mgr->getDataFileSrc()));
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        mgr->setFileRD(false);
        ChessSaveRecord out;
        EXPECT_FALSE(mgr->readChessRecord(out));
        EXPECT_FALSE(mgr->getChessData(false).has_value());
        EXPECT_EQ(fileBytes("curChessInfo.dat"), c.file);
    }
    // The next real save replaces the bad file.
    ASSERT_TRUE(mgr->saveChessRecord(someGame(1)));
    EXPECT_TRUE(mgr->isVersionRight(mgr->getDataFileSrc()));
}

TEST_F(SaveFiles, MissingFileIsCreatedEmptyByTheVersionCheck) {
    mgr->setPlayMode(1);
    EXPECT_FALSE(mgr->isVersionRight(mgr->getDataFileSrc()));
    EXPECT_TRUE(SaveFileManager::isFileExist(path("curPlayersData.dat")));
    EXPECT_TRUE(fileBytes("curPlayersData.dat").empty());
    EXPECT_NE(mgr->getFileRD(), nullptr) << "the store stays open for the coming game";
}

TEST_F(SaveFiles, ChallengeStatusFile) {
    EXPECT_FALSE(SaveFileManager::isFileExist(path("challenge.dat")));
    mgr->getPlayedInfoFromDataFile();
    auto bytes = fileBytes("challenge.dat");
    ASSERT_EQ(bytes.size(), 2412u);
    EXPECT_EQ(getI32(bytes.data()), 0);
    EXPECT_EQ(getI32(bytes.data() + 804), 1);
    EXPECT_EQ(getI32(bytes.data() + 1608), 2);

    struct Step {
        int small;
        int result;
        int status;  // after the step
    };
    mgr->setStIntModelBigSmall({1, 0, 0});
    // Opened: 2 at once; solved: 1; a later loss leaves it solved.
    for (const Step& s : {Step{0, 0, 2}, Step{0, 1, 1}, Step{0, 0, 1}, Step{0, 2, 1}, Step{30, 2, 2}}) {
        mgr->setStIntModelBigSmall({1, 0, s.small});
        mgr->saveInfoToDataFile(s.result);
        bytes = fileBytes("challenge.dat");
        ASSERT_EQ(bytes.size(), 2412u);
        EXPECT_EQ(getI32(bytes.data() + 804 + 4 + size_t(s.small) * 4), s.status);
        EXPECT_EQ(mgr->getStModelBigSmall()[1].status[s.small], s.status);
    }

    relaunch();
    mgr->getPlayedInfoFromDataFile();
    EXPECT_EQ(mgr->getStModelBigSmall()[1].status[0], 1);
    EXPECT_EQ(mgr->getStModelBigSmall()[1].status[30], 2);

    // No puzzle selected: nothing is written.
    mgr->setStIntModelBigSmall({-1, 0, 0});
    mgr->saveInfoToDataFile(1);
    mgr->setStIntModelBigSmall({0, 0, 200});
    mgr->saveInfoToDataFile(1);
    EXPECT_EQ(fileBytes("challenge.dat"), bytes);

    // A short file reads as far as it goes and is not rewritten by reading.
    putFile("challenge.dat", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 900));
    relaunch();
    mgr->getPlayedInfoFromDataFile();
    EXPECT_EQ(mgr->getStModelBigSmall()[1].status[0], 1);
    EXPECT_EQ(mgr->getStModelBigSmall()[1].status[30], 0);
    EXPECT_EQ(fileBytes("challenge.dat").size(), 900u);
}

TEST_F(SaveFiles, HeroRankStatistics) {
    EXPECT_EQ(mgr->readHeroRankInfo(), HeroRankTable{});
    EXPECT_FALSE(SaveFileManager::isFileExist(path("herorank.dat")));
    mgr->saveHeroRankInfo(10, 1);  // first dark-chess win creates the file
    auto bytes = fileBytes("herorank.dat");
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(getI32(bytes.data() + 120), 1);
    EXPECT_EQ(getI32(bytes.data() + 124), 0);
    EXPECT_EQ(getI32(bytes.data() + 128), 0);

    struct Step {
        int row, result, column;
    };
    for (const Step& s : {Step{0, 1, 0}, Step{0, 0, 1}, Step{6, 2, 2}, Step{9, 7, -1}, Step{11, 1, 0}, Step{12, 1, -1},
                          Step{-1, 1, -1}}) {
        const HeroRankTable before = mgr->readHeroRankInfo();
        mgr->saveHeroRankInfo(s.row, s.result);
        HeroRankTable expect = before;
        if (s.column >= 0) ++expect[size_t(s.row * 3 + s.column)];
        EXPECT_EQ(mgr->readHeroRankInfo(), expect) << s.row << "," << s.result;
    }
    // A short file counts as zeros beyond its end and is rewritten whole.
    putFile("herorank.dat", {5, 0, 0, 0, 1});
    EXPECT_EQ(mgr->readHeroRankInfo()[0], 5);
    mgr->saveHeroRankInfo(0, 1);
    bytes = fileBytes("herorank.dat");
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(getI32(bytes.data()), 6);
    EXPECT_EQ(getI32(bytes.data() + 4), 1);
    // A file of the 11 rows written before two players had their own row reads as it did, with
    // that row at zero, and gains the row on the next write.
    std::vector<uint8_t> eleven(132, 0);
    for (size_t i = 0; i < 33; ++i) eleven[i * 4] = uint8_t(i + 1);
    putFile("herorank.dat", eleven);
    HeroRankTable old = mgr->readHeroRankInfo();
    for (size_t i = 0; i < 33; ++i) EXPECT_EQ(old[i], int(i + 1)) << i;
    for (size_t i = 33; i < 36; ++i) EXPECT_EQ(old[i], 0) << i;
    mgr->saveHeroRankInfo(11, 2);
    bytes = fileBytes("herorank.dat");
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 132), eleven);
    EXPECT_EQ(getI32(bytes.data() + 140), 1);
}

TEST_F(SaveFiles, OpeningAGameDecidesBetweenNewContinueAndAsk) {
    using SG = SaveFileManager::SavedGame;
    const std::string puzzle = "challenge/model/killer/3.dat";
    auto saveFor = [&](int mode) {
        mgr->setPlayMode(mode);
        if (mode == 3) {
            mgr->setFileRD(false);
            ASSERT_TRUE(mgr->saveAnqiRecord(AnqiSaveRecord{}));
        } else {
            mgr->setFileRD(mode == 2, puzzle);
            ASSERT_TRUE(mgr->saveChessRecord(someGame(4)));
        }
        mgr->deleteFileFD();
    };
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        mgr->setNewGame(false);
        EXPECT_EQ(mgr->openGame(mode, puzzle), SG::None);
        EXPECT_TRUE(mgr->getNewGame());
        EXPECT_FALSE(std::filesystem::exists(mode == 2 ? path("3_info.dat") : mgr->getDataFileSrc()))
            << "looking creates no file";

        saveFor(mode);
        mgr->setOperator(false);
        EXPECT_EQ(mgr->openGame(mode, puzzle), SG::Continue);
        EXPECT_FALSE(mgr->getNewGame());

        mgr->setOperator(true);
        mgr->setNewGame(true);
        EXPECT_EQ(mgr->openGame(mode, puzzle), SG::Ask);
        EXPECT_TRUE(mgr->getNewGame()) << "left to the player's answer";
        EXPECT_EQ(mgr->getPlayMode(), mode);
    }
    // A damaged save asks nothing.
    putFile("curChessInfo.dat", {9, 9, 9});
    mgr->setPlayMode(0);
    mgr->setOperator(true);
    EXPECT_EQ(mgr->openGame(0), SG::None);
}

TEST_F(SaveFiles, OperatedFlagsPerModeReachTheSettingsStore) {
    const char* keys[4] = {"operordinay", "operPlayers", "opercanju", "operanqi"};
    for (int mode = 0; mode < 4; ++mode) {
        mgr->setPlayMode(mode);
        EXPECT_FALSE(mgr->isOperator());
        mgr->setOperator(mode % 2 == 1);
    }
    mgr->setPlayMode(9);
    mgr->setOperator(true);  // no such mode: ignored
    EXPECT_FALSE(mgr->isOperator());
    mgr->setOperatorForKey();
    relaunch();
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(qe::SettingsStore::getInstance().getBoolForKey(keys[mode], !(mode % 2)), mode % 2 == 1);
        mgr->setPlayMode(mode);
        EXPECT_EQ(mgr->isOperator(), mode % 2 == 1) << mode;
    }
}

}  // namespace

namespace {
struct NoticeCounter {
    int count = 0;
    NoticeCounter() {
        SaveFileManager::setSaveFailedNotice([this] { ++count; });
    }
    ~NoticeCounter() { SaveFileManager::setSaveFailedNotice({}); }
};
}  // namespace

// On a full disk a save fails without touching the saved game, the player is told once however
// many saves fail, and the next save after the disk frees up works (and re-arms the notice).
TEST_F(SaveFiles, AFailedSaveTellsThePlayerOnceAndTheNextSaveRetries) {
    NoticeCounter notices;
    mgr->setPlayMode(0);
    mgr->setFileRD(false);
    ASSERT_TRUE(mgr->saveChessRecord(someGame(2)));
    {
        testsupport::FileSizeLimit full(256);
        EXPECT_FALSE(mgr->saveChessRecord(someGame(3)));
        EXPECT_FALSE(mgr->saveChessRecord(someGame(4)));
        mgr->saveHeroRankInfo(0, 1);
        EXPECT_EQ(notices.count, 1);
    }
    ChessSaveRecord back;
    ASSERT_TRUE(mgr->readChessRecord(back));
    EXPECT_EQ(back.moves.size(), 2u) << "the failed saves left the last good one";
    EXPECT_TRUE(mgr->saveChessRecord(someGame(5)));
    {
        testsupport::FileSizeLimit full(256);
        EXPECT_FALSE(mgr->saveChessRecord(someGame(6)));
    }
    EXPECT_EQ(notices.count, 2);
    ASSERT_TRUE(mgr->readChessRecord(back));
    EXPECT_EQ(back.moves.size(), 5u);
}

// A read-only data folder still offers the saved game and loads it; saving there fails and
// says so.
TEST_F(SaveFiles, AReadOnlyFolderStillOffersAndLoadsTheSave) {
    NoticeCounter notices;
    mgr->setPlayMode(0);
    mgr->setFileRD(false);
    ASSERT_TRUE(mgr->saveChessRecord(someGame(7)));
    mgr->setOperator(true);
    mgr->setOperatorForKey();
    relaunch();
    testsupport::ReadOnlyPaths readOnly({path("curChessInfo.dat"), dir_});
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(mgr->openGame(0), SaveFileManager::SavedGame::Ask);
    mgr->setFileRD(false);
    ChessSaveRecord back;
    ASSERT_TRUE(mgr->readChessRecord(back));
    EXPECT_EQ(back.moves.size(), 7u);
    EXPECT_FALSE(mgr->saveChessRecord(someGame(8)));
    EXPECT_EQ(notices.count, 1);
}

// Counts outside 0..999999 are clamped when read, so the statistics' sums stay in range.
TEST_F(SaveFiles, HeroRankCountsAreClampedWhenRead) {
    HeroRankTable huge{};
    for (size_t i = 0; i < huge.size(); ++i) huge[i] = i % 3 == 2 ? -5 : INT32_MAX - int32_t(i);
    const std::vector<uint8_t> bytes = encodeHeroRank(huge);
    {
        std::ofstream out(path("herorank.dat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const HeroRankTable t = mgr->readHeroRankInfo();
    int64_t wins = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i], i % 3 == 2 ? 0 : kHeroRankMaxCount) << i;
        if (i % 3 == 0) wins += t[i];
    }
    EXPECT_LT(wins * 100, int64_t(INT32_MAX)) << "the panel's win rate of the sum row";
    mgr->saveHeroRankInfo(0, 1);  // already at the top: stays there
    EXPECT_EQ(mgr->readHeroRankInfo()[0], kHeroRankMaxCount);
}
