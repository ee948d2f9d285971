#include "persistence/SaveFileManager.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "persistence/AtomicFile.h"
#include "persistence/SaveNotice.h"

using namespace persistence;

namespace {
std::unique_ptr<SaveFileManager>& instanceSlot() {
    static std::unique_ptr<SaveFileManager> instance;
    return instance;
}

std::string afterLastSlash(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

SaveFileManager* SaveFileManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SaveFileManager());
    return slot.get();
}

void SaveFileManager::resetInstance() { instanceSlot().reset(); }

SaveFileManager::SaveFileManager()
    : curDataInfoFile(writable(kChessFileName)),
      playersDataFile(writable(kPlayersFileName)),
      curAnqiFile(writable(kAnqiFileName)) {
    auto& store = qe::SettingsStore::getInstance();
    for (int i = 0; i < 4; ++i) operated[i] = store.getBoolForKey(kOperatedKeys[i], false);
}

std::string SaveFileManager::writable(const std::string& name) const {
    return qe::FileUtils::getInstance().writablePathFor(name);
}

void SaveFileManager::setStModelBigSmall(const _st_model_big_small* table) {
    if (table) std::memcpy(static_cast<void*>(stModelBigSmall.data()), table, sizeof(stModelBigSmall));
}

bool SaveFileManager::isFileExist(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

void SaveFileManager::removeChessDataFile(const std::string& path) {
    if (isFileExist(path)) std::remove(path.c_str());
    // A replacement cut off by a crash may have left its temporary file; the game is over.
    const std::string tmp = path + ".tmp";
    if (isFileExist(tmp)) std::remove(tmp.c_str());
}

std::string SaveFileManager::getDataFileSrc() const {
    switch (playMode) {
        case kModeComputer: return curDataInfoFile;
        case kModePlayers: return playersDataFile;
        case kModeAnqi: return curAnqiFile;
        default: return "";
    }
}

std::string SaveFileManager::getDataFileSrc_v2() const {
    switch (playMode) {
        case kModeComputer: return kChessFileName;
        case kModePlayers: return kPlayersFileName;
        case kModeAnqi: return kAnqiFileName;
        default: return "";
    }
}

std::string SaveFileManager::puzzleInfoFileName(const std::string& puzzlePath) {
    std::string base = afterLastSlash(puzzlePath);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.resize(dot);
    return base + "_info.dat";
}

std::string SaveFileManager::getPuzzleInfoFile(const std::string& puzzlePath) const {
    return writable(puzzleInfoFileName(puzzlePath));
}

bool SaveFileManager::readRecord(CFileRD& store, std::vector<uint8_t>& payload, const char* what) {
    char* buffer = nullptr;
    int length = 0;
    const bool whole = store.Read(buffer, length);
    if (!buffer) {
        QE_LOGI("no saved game in %s: %s", store.path().c_str(), what);
        return false;
    }
    if (!whole) {
        QE_LOGW("no saved game in %s: record is cut short", store.path().c_str());
        CFileRD::ReleaseBuff(buffer);
        return false;
    }
    payload.assign(buffer, buffer + length);
    CFileRD::ReleaseBuff(buffer);
    return true;
}

bool SaveFileManager::isVersionRight(const std::string& path) {
    const std::string name = afterLastSlash(path);
    fileRD.reset();
    fileRD = std::make_unique<CFileRD>(name, kSaveGroup);
    std::vector<uint8_t> payload;
    if (!readRecord(*fileRD, payload, "empty file")) return false;
    if (!hasVersionText(payload.data(), payload.size())) {
        QE_LOGW("no saved game in %s: wrong version", fileRD->path().c_str());
        return false;
    }
    // A record that would not restore is no saved game either: asking "continue?" over it would
    // only end in a new game.
    std::string why;
    bool ok;
    if (name == kAnqiFileName) {
        AnqiSaveRecord rec;
        ok = decodeAnqiRecord(payload.data(), payload.size(), rec, &why);
    } else {
        ChessSaveRecord rec;
        ok = decodeChessRecord(payload.data(), payload.size(), rec, &why);
    }
    if (!ok) QE_LOGW("no saved game in %s: %s", fileRD->path().c_str(), why.c_str());
    return ok;
}

void SaveFileManager::setFileRD(bool forChallenge, const std::string& puzzlePath) {
    fileRD.reset();
    const std::string name = forChallenge ? puzzleInfoFileName(puzzlePath) : getDataFileSrc_v2();
    if (name.empty()) {
        QE_LOGW("setFileRD: play mode %d has no save file", playMode);
        return;
    }
    fileRD = std::make_unique<CFileRD>(name, kSaveGroup);
}

void SaveFileManager::deleteFileFD() { fileRD.reset(); }

void SaveFileManager::setSaveFailedNotice(std::function<void()> notice) {
    if (!notice) return persistence::setSaveFailedNotice(nullptr);
    persistence::setSaveFailedNotice([notice = std::move(notice)](const std::string&) { notice(); });
}

bool SaveFileManager::noteSave(bool ok) { return persistence::noteSaveResult(kSaveGroup, ok); }

bool SaveFileManager::saveChessRecord(const ChessSaveRecord& rec) {
    if (!fileRD) return false;
    const std::vector<uint8_t> bytes = encodeChessRecord(rec);
    return noteSave(fileRD->Write(bytes.data(), int(bytes.size()), false));
}

bool SaveFileManager::readChessRecord(ChessSaveRecord& out) {
    if (!fileRD) return false;
    std::vector<uint8_t> payload;
    if (!readRecord(*fileRD, payload, "empty file")) return false;
    std::string why;
    if (!decodeChessRecord(payload.data(), payload.size(), out, &why)) {
        QE_LOGW("no saved game in %s: %s", fileRD->path().c_str(), why.c_str());
        return false;
    }
    return true;
}

bool SaveFileManager::saveAnqiRecord(const AnqiSaveRecord& rec) {
    if (!fileRD) return false;
    const std::vector<uint8_t> bytes = encodeAnqiRecord(rec);
    return noteSave(fileRD->Write(bytes.data(), int(bytes.size()), false));
}

bool SaveFileManager::readAnqiRecord(AnqiSaveRecord& out) {
    if (!fileRD) return false;
    std::vector<uint8_t> payload;
    if (!readRecord(*fileRD, payload, "empty file")) return false;
    std::string why;
    if (!decodeAnqiRecord(payload.data(), payload.size(), out, &why)) {
        QE_LOGW("no saved game in %s: %s", fileRD->path().c_str(), why.c_str());
        return false;
    }
    return true;
}

std::optional<ChessSaveRecord> SaveFileManager::getChessRecord(bool forChallenge, const std::string& puzzlePath) {
    const std::string name = forChallenge ? puzzleInfoFileName(puzzlePath) : getDataFileSrc_v2();
    if (name.empty() || !isFileExist(writable(name))) return std::nullopt;
    CFileRD store(name);
    std::vector<uint8_t> payload;
    ChessSaveRecord rec;
    std::string why;
    if (!readRecord(store, payload, "empty file")) return std::nullopt;
    if (!decodeChessRecord(payload.data(), payload.size(), rec, &why)) {
        QE_LOGW("no saved game in %s: %s", store.path().c_str(), why.c_str());
        return std::nullopt;
    }
    return rec;
}

std::optional<std::array<uint8_t, 256>> SaveFileManager::getChessData(bool forChallenge,
                                                                      const std::string& puzzlePath) {
    std::optional<ChessSaveRecord> rec = getChessRecord(forChallenge, puzzlePath);
    if (!rec) return std::nullopt;
    return rec->board;
}

std::optional<std::array<_st_Piece_flip_, 32>> SaveFileManager::getAnqiData() {
    if (!isFileExist(curAnqiFile)) return std::nullopt;
    CFileRD store(kAnqiFileName);
    std::vector<uint8_t> payload;
    AnqiSaveRecord rec;
    std::string why;
    if (!readRecord(store, payload, "empty file")) return std::nullopt;
    if (!decodeAnqiRecord(payload.data(), payload.size(), rec, &why)) {
        QE_LOGW("no saved game in %s: %s", store.path().c_str(), why.c_str());
        return std::nullopt;
    }
    return rec.slots;
}

void SaveFileManager::getPlayedInfoFromDataFile() {
    const std::string path = writable(kChallengeFileName);
    std::vector<uint8_t> bytes;
    if (readFilePrefix(path, bytes, kChallengeFileSize)) {
        int repaired = 0;
        stModelBigSmall = decodeChallengeTable(bytes.data(), bytes.size(), &repaired);
        if (bytes.size() < kChallengeFileSize)
            QE_LOGW("%s holds %zu of %zu bytes; the rest reads as never opened", path.c_str(), bytes.size(),
                    kChallengeFileSize);
        if (repaired) QE_LOGW("%s: %d damaged entries read as never opened", path.c_str(), repaired);
        return;
    }
    stModelBigSmall = freshChallengeTable();
    writeFileAtomically(path, encodeChallengeTable(stModelBigSmall));
}

void SaveFileManager::saveInfoToDataFile(int result) {
    const int model = stIntModelBigSmall.model, small = stIntModelBigSmall.small;
    if (model < 0 || model > 2 || small < 0 || small >= 200) {
        QE_LOGW("saveInfoToDataFile: no puzzle selected (%d, %d)", model, small);
        return;
    }
    int32_t& status = stModelBigSmall[size_t(model)].status[small];
    if (status != 1) status = result == 1 ? 1 : 2;
    noteSave(writeFileAtomically(writable(kChallengeFileName), encodeChallengeTable(stModelBigSmall)));
}

HeroRankTable SaveFileManager::readHeroRankInfo() {
    std::vector<uint8_t> bytes;
    if (!readFilePrefix(writable(kHeroRankFileName), bytes, kHeroRankFileSize)) return HeroRankTable{};
    return decodeHeroRank(bytes.data(), bytes.size());
}

void SaveFileManager::saveHeroRankInfo(int row, int result) {
    if (row < 0 || row >= int(kHeroRankRows)) {
        QE_LOGW("saveHeroRankInfo: no statistics row %d", row);
        return;
    }
    HeroRankTable table = readHeroRankInfo();
    int column = -1;
    if (result == 1) column = 0;
    else if (result == 0) column = 1;
    else if (result == 2) column = 2;
    if (column >= 0 && table[size_t(row * 3 + column)] < kHeroRankMaxCount) ++table[size_t(row * 3 + column)];
    noteSave(writeFileAtomically(writable(kHeroRankFileName), encodeHeroRank(table)));
}

void SaveFileManager::withdrawHeroRankInfo(int row, int result) {
    if (row < 0 || row >= int(kHeroRankRows) || result < 0 || result > 2) return;
    HeroRankTable table = readHeroRankInfo();
    int column = result == 1 ? 0 : result == 0 ? 1 : 2;
    int32_t& count = table[size_t(row * 3 + column)];
    if (count <= 0) return;
    --count;
    noteSave(writeFileAtomically(writable(kHeroRankFileName), encodeHeroRank(table)));
}

SaveFileManager::SavedGame SaveFileManager::openGame(int mode, const std::string& puzzlePath) {
    setPlayMode(mode);
    const std::string path = mode == kModeChallenge ? getPuzzleInfoFile(puzzlePath) : getDataFileSrc();
    if (path.empty() || !isFileExist(path) || !isVersionRight(path)) {
        newGame = true;
        return SavedGame::None;
    }
    if (isOperator()) return SavedGame::Ask;
    newGame = false;
    return SavedGame::Continue;
}

bool SaveFileManager::isOperator() const { return playMode >= 0 && playMode < 4 && operated[playMode]; }

void SaveFileManager::setOperator(bool flag) {
    if (playMode >= 0 && playMode < 4) operated[playMode] = flag;
}

void SaveFileManager::setOperatorForKey() {
    auto& store = qe::SettingsStore::getInstance();
    for (int i = 0; i < 4; ++i) store.setBoolForKey(kOperatedKeys[i], operated[i]);
    store.flush();
}

namespace {
SaveFileManager::NextPuzzleSource& nextPuzzleSource() {
    static SaveFileManager::NextPuzzleSource source;
    return source;
}
}  // namespace

bool SaveFileManager::openGameAsks(int mode, const std::string& puzzlePath) {
    switch (openGame(mode, puzzlePath)) {
        case SavedGame::Ask: return true;
        case SavedGame::Continue: setNewGame(false); break;
        case SavedGame::None: setNewGame(true); break;
    }
    return false;
}

void SaveFileManager::setNextPuzzleSource(NextPuzzleSource source) { nextPuzzleSource() = std::move(source); }

std::string SaveFileManager::getNextFileFromCurData(qe::Node* layer) {
    if (!nextPuzzleSource() || stIntModelBigSmall.model < 0) return "";
    int flat = stIntModelBigSmall.small;
    std::string path = nextPuzzleSource()(layer, stIntModelBigSmall.model, flat);
    stIntModelBigSmall.small = flat;
    return path;
}
