#pragma once
// A dark-chess game to and from the 320-byte saved record ("curAnqi.dat"). The byte layout is
// persistence's; this side checks that the record describes a game that can go on: piece codes
// 8..22 with no more of a kind than the deal has (so one king a side), one colour for the player
// and the other for the computer with the matching side kinds, at least one piece turned over
// (the colours come from one), and a side to move that is not already beaten. Anything else is
// "no saved game".
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/RecordCodec.h"

namespace darkchess {

class DarkGame;

persistence::AnqiSaveRecord toRecord(const DarkGame& game);
// Fills `game` only when the record can be played on; otherwise false with the reason.
bool fromRecord(const persistence::AnqiSaveRecord& rec, DarkGame& game, std::string* why = nullptr);
// The whole reader: record bytes (the store's payload) to a game.
bool readSavedGame(const uint8_t* data, size_t n, DarkGame& game, std::string* why = nullptr);

}  // namespace darkchess
