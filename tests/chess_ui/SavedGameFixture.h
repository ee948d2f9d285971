#pragma once
// A prepared xiangqi save: the position of a FEN, red human against the computer (or two
// players sharing the device), written
// through the save manager the way the play screen writes it. Tests and benches start games
// from it ("a short forced line from a prepared save").
#include <string>

#include "persistence/SaveFileManager.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"

// The record writeSavedGame writes, for a caller that changes more of it (the clock, the sides,
// the moves) before writing it with writeSavedRecord.
inline bool savedRecordOf(const std::string& fen, int maxDepth, persistence::ChessSaveRecord& rec, std::string* error,
                          bool twoPlayers = false) {
    PositionStructMD pos;
    if (!rules::loadFen(pos, fen, error)) return false;
    rec = persistence::ChessSaveRecord{};
    for (int sq = 0; sq < 256; ++sq) rec.board[sq] = pos.ucpcSquares[sq];
    rec.side = pos.side;
    rec.playInfo.touched = true;
    rec.playInfo.sideToMove = pos.side;
    rec.redRole.roleKind = 1;
    rec.redRole.moveDone = true;
    rec.blackRole.roleKind = twoPlayers ? 1 : 0;
    rec.playInfo.players = twoPlayers;
    rec.blackRole.moveDone = true;
    rec.searchInfo.maxDepth = maxDepth;
    return true;
}

inline bool writeSavedRecord(const persistence::ChessSaveRecord& rec, std::string* error, bool twoPlayers = false) {
    auto* saves = SaveFileManager::getInstance();
    saves->setPlayMode(twoPlayers ? SaveFileManager::kModePlayers : SaveFileManager::kModeComputer);
    saves->setFileRD(false);
    bool ok = saves->saveChessRecord(rec);
    saves->deleteFileFD();
    if (!ok && error) *error = "the save manager refused the record";
    return ok;
}

inline bool writeSavedGame(const std::string& fen, int maxDepth, std::string* error, bool twoPlayers = false) {
    persistence::ChessSaveRecord rec;
    return savedRecordOf(fen, maxDepth, rec, error, twoPlayers) && writeSavedRecord(rec, error, twoPlayers);
}
