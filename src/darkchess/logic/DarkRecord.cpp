#include "darkchess/logic/DarkRecord.h"

#include <array>

#include "darkchess/logic/DarkGame.h"

namespace darkchess {

namespace {
bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}
}  // namespace

persistence::AnqiSaveRecord toRecord(const DarkGame& game) {
    persistence::AnqiSaveRecord rec;
    const DarkBoard& b = game.getBoard();
    for (int cell = 0; cell < kCells; ++cell) {
        if (b.isEmpty(cell)) continue;
        rec.slots[size_t(cell)].pieceCode = b.code(cell);
        rec.slots[size_t(cell)].faceUp = b.at(cell).faceUp ? 1 : 0;
    }
    rec.playInfo = game.getPlayInfo();
    rec.redRole = game.role(kRed);
    rec.blackRole = game.role(kBlack);
    rec.quietActions = game.getQuietActions();
    return rec;
}

bool fromRecord(const persistence::AnqiSaveRecord& rec, DarkGame& game, std::string* why) {
    DarkBoard board;
    std::array<int, 23> seen{};
    int faceUp = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        const _st_Piece_flip_& s = rec.slots[size_t(cell)];
        if (s.pieceCode == 0 && s.faceUp == 0) continue;
        if (!isPiece(s.pieceCode)) return fail(why, "piece code outside 8..22");
        if (s.faceUp != 0 && s.faceUp != 1) return fail(why, "bad face state");
        if (++seen[size_t(s.pieceCode)] > kDealCount[size_t(pieceType(s.pieceCode))])
            return fail(why, "more pieces of a kind than the deal has");
        faceUp += s.faceUp;
        board.place(cell, s.pieceCode, s.faceUp == 1);
    }
    const _st_anqi_play_info& info = rec.playInfo;
    const bool colors =
        (info.playerColor == kRed && info.AIColor == kBlack) || (info.playerColor == kBlack && info.AIColor == kRed);
    if (!colors) return fail(why, "impossible colours");
    if (faceUp == 0) return fail(why, "colours without a piece turned over");
    const _st_role_info_& player = info.playerColor == kRed ? rec.redRole : rec.blackRole;
    const _st_role_info_& ai = info.playerColor == kRed ? rec.blackRole : rec.redRole;
    if (player.roleKind != 1 || ai.roleKind != 0) return fail(why, "sides do not match the colours");
    if (info.sdPlayer != 0 && info.sdPlayer != 1) return fail(why, "bad side to move");
    if (!(info.time >= 0.f && info.time < 1e9f)) return fail(why, "bad time");
    if (rec.redRole.curStep < 0 || rec.blackRole.curStep < 0) return fail(why, "bad step count");
    const int toMove = info.sdPlayer == 1 ? info.playerColor : info.AIColor;
    if (DarkGame::winnerOf(board, toMove) >= 0) return fail(why, "the game is already over");
    // A count the game could not have reached (it ends at the limit) restarts: the game itself is
    // sound, only its draw clock is lost.
    const int quiet = rec.quietActions >= 0 && rec.quietActions < DarkGame::kQuietDrawActions ? rec.quietActions : 0;
    game.restore(board, info, rec.redRole, rec.blackRole, quiet);
    return true;
}

bool readSavedGame(const uint8_t* data, size_t n, DarkGame& game, std::string* why) {
    persistence::AnqiSaveRecord rec;
    if (!persistence::decodeAnqiRecord(data, n, rec, why)) return false;
    return fromRecord(rec, game, why);
}

}  // namespace darkchess
