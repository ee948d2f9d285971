#pragma once
// The screen half of saving a xiangqi game: builds the save record from the play layer (piece
// sprites, flags, roles, engine, undo stack) and restores a play layer from one. The byte layout
// and the store belong to SaveFileManager.
class PlayUIWs;

namespace ChessSaveAdapter {
// Writes the running game into the current store; nothing after the game ended or when no piece
// is on the board. False when nothing was written.
bool saveChessDataFile(PlayUIWs* layer);
// Sets the position up from the saved record, or fresh (start position or the puzzle file) when
// a new game is asked for or no usable record exists.
void readChessDataFile(PlayUIWs* layer);
}  // namespace ChessSaveAdapter
