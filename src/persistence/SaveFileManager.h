#pragma once
// Where chess games, dark-chess games, challenge progress and the win/loss statistics live on
// the device, and the little state the screens share while the player moves between them.
// Interface thread only. The screen-facing save and restore (reading sprites, setting up a play
// layer) sit on top of saveChessRecord / readChessRecord and their dark-chess twins.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "persistence/CFileRD.h"
#include "persistence/ChessRecords.h"
#include "persistence/RecordCodec.h"

namespace qe {
class Node;
}

class SaveFileManager {
public:
    static SaveFileManager* getInstance();
    // Drops the instance (closing its store) so the next getInstance() starts over.
    static void resetInstance();

    enum PlayMode { kModeComputer = 0, kModePlayers = 1, kModeChallenge = 2, kModeAnqi = 3 };
    static constexpr const char* kChessFileName = "curChessInfo.dat";
    static constexpr const char* kPlayersFileName = "curPlayersData.dat";
    static constexpr const char* kAnqiFileName = "curAnqi.dat";
    static constexpr const char* kChallengeFileName = "challenge.dat";
    static constexpr const char* kHeroRankFileName = "herorank.dat";
    // Operated-flag settings keys, by play mode.
    static constexpr const char* kOperatedKeys[4] = {"operordinay", "operPlayers", "opercanju", "operanqi"};

    _st_model_big_small* getStModelBigSmall() { return stModelBigSmall.data(); }
    void setStModelBigSmall(const _st_model_big_small* table);  // copies three blocks
    _st_int_model_big_small getStIntModelBigSmall() const { return stIntModelBigSmall; }
    void setStIntModelBigSmall(const _st_int_model_big_small& sel) { stIntModelBigSmall = sel; }
    bool getNewGame() const { return newGame; }
    void setNewGame(bool v) { newGame = v; }
    const std::string& getCurDataInfoFile() const { return curDataInfoFile; }
    void setCurDataInfoFile(const std::string& p) { curDataInfoFile = p; }
    const std::string& getPlayersDataFile() const { return playersDataFile; }
    void setPlayersDataFile(const std::string& p) { playersDataFile = p; }
    const std::string& getCurAnqiFile() const { return curAnqiFile; }
    void setCurAnqiFile(const std::string& p) { curAnqiFile = p; }
    int getPlayMode() const { return playMode; }
    void setPlayMode(int mode) { playMode = mode; }

    static bool isFileExist(const std::string& path);
    static bool isChessDataFileExist(const std::string& path) { return isFileExist(path); }
    static void removeChessDataFile(const std::string& path);

    // The current mode's file (modes 0, 1, 3): full path, and bare name. "" for other modes.
    std::string getDataFileSrc() const;
    std::string getDataFileSrc_v2() const;
    // A puzzle's info file: its base name (between the last "/" and the last ".") + "_info.dat".
    static std::string puzzleInfoFileName(const std::string& puzzlePath);
    std::string getPuzzleInfoFile(const std::string& puzzlePath) const;

    // Opens the store on the file named by the part of `path` after its last "/" and leaves it
    // open as the current store. True when it holds a whole, well-formed record of the current
    // version; anything else means "no saved game" and is logged.
    bool isVersionRight(const std::string& path);
    // Closes the current store and opens the one for the coming game.
    void setFileRD(bool forChallenge, const std::string& puzzlePath = "");
    void deleteFileFD();
    CFileRD* getFileRD() { return fileRD.get(); }

    // Codec half of saving and restoring a game through the current store. The readers return
    // false (and log why) when there is no usable saved game; the file is left for the next save.
    bool saveChessRecord(const persistence::ChessSaveRecord& rec);
    bool readChessRecord(persistence::ChessSaveRecord& out);
    bool saveAnqiRecord(const persistence::AnqiSaveRecord& rec);
    bool readAnqiRecord(persistence::AnqiSaveRecord& out);

    // Preview of a saved game without touching the current store: the board of the file that
    // setFileRD would open, or the dark-chess piece slots. Empty when there is no usable record.
    std::optional<std::array<uint8_t, 256>> getChessData(bool forChallenge, const std::string& puzzlePath = "");
    // The whole saved record of that file (board, clock, sides, moves), for a preview that shows
    // the game as it will continue.
    std::optional<persistence::ChessSaveRecord> getChessRecord(bool forChallenge, const std::string& puzzlePath = "");
    std::optional<std::array<_st_Piece_flip_, 32>> getAnqiData();

    void getPlayedInfoFromDataFile();
    // Records a challenge result for the selected puzzle (1 solved; anything else opened).
    void saveInfoToDataFile(int result);
    persistence::HeroRankTable readHeroRankInfo();
    // result 1 win, 0 loss, 2 draw; rows 0..10.
    void saveHeroRankInfo(int row, int result);
    // Takes back one game of that result from the row (a mate taken back); never below zero.
    void withdrawHeroRankInfo(int row, int result);

    // What opening a game of `mode` finds (the puzzle's info file for mode 2): no usable saved
    // game (newGame becomes true), a saved game the player never moved in (continued silently,
    // newGame false), or one the player moved in (the caller asks and sets newGame). Sets the
    // play mode and leaves the store of the file open, as the version check does.
    enum class SavedGame { None, Continue, Ask };
    SavedGame openGame(int mode, const std::string& puzzlePath = "");
    // openGame, with newGame set for the two answers that need no question; true for Ask.
    bool openGameAsks(int mode, const std::string& puzzlePath = "");

    // The path of the puzzle after the selected one, from the catalogue of the selected model
    // (which may open a dialog over `layer` and answer ""); the selected flat index follows.
    // The catalogues register where the answer comes from; "" until they do.
    using NextPuzzleSource = std::function<std::string(qe::Node* layer, int model, int& flatIndex)>;
    static void setNextPuzzleSource(NextPuzzleSource source);
    std::string getNextFileFromCurData(qe::Node* layer);

    // Called once when saving starts to fail (a full disk, a read-only folder: the game, the
    // challenge progress or the statistics could not be written), and again only after a save
    // has worked since; each later move saves again. The chess files report as one group
    // (kSaveGroup) through persistence::noteSaveResult; this sets that process-wide notice.
    static void setSaveFailedNotice(std::function<void()> notice);
    static constexpr const char* kSaveGroup = "chess";

    bool isOperator() const;
    void setOperator(bool flag);
    void setOperatorForKey();

private:
    SaveFileManager();
    std::string writable(const std::string& name) const;
    bool readRecord(CFileRD& store, std::vector<uint8_t>& payload, const char* what);
    bool noteSave(bool ok);

    persistence::ChallengeTable stModelBigSmall{};
    _st_int_model_big_small stIntModelBigSmall;
    bool newGame = true;
    std::string curDataInfoFile;
    std::string playersDataFile;
    std::string curAnqiFile;
    int playMode = 0;
    std::unique_ptr<CFileRD> fileRD;
    bool operated[4] = {false, false, false, false};
};
