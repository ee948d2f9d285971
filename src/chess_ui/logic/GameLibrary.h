#pragma once
// The finished xiangqi games kept on the device, newest first: how each began (a FEN), every
// move (ICCS), who won and why, when, at which level, who played each side and how long it took.
// A game joins the library once it has ended (against the computer or between two players on
// one device); the oldest fall out past kCapacity.
//
// The file "gamelibrary.dat" is replaced whole and atomically on every change, so a crash leaves
// the old or the new library, never a mixture. A file that is damaged, cut short or not a library
// at all reads as an empty library (logged) and is replaced by the next game; nothing else the
// game saves depends on it.
//
// Interface thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xiangqi {

class ChessGame;

struct KeptGame {
    enum class Result : uint8_t { RedWins = 0, BlackWins = 1, Draw = 2 };
    enum class Reason : uint8_t { Mate = 0, PerpetualCheck = 1, DrawAgreed = 2 };

    uint32_t id = 0;                 // unique within the library, given when the game is kept
    int64_t date = 0;                // seconds since 1970 (UTC) when the game ended
    std::string startFen;            // the position the moves start from
    std::vector<std::string> moves;  // ICCS ("h2e2"), oldest first
    Result result = Result::Draw;
    Reason reason = Reason::Mate;
    uint8_t level = 0;     // the computer's level (1..7) as the game ended; 0 with two players
    bool redHuman = true;  // who played each side
    bool blackHuman = true;
    uint32_t durationSeconds = 0;

    bool twoPlayers() const { return redHuman && blackHuman; }
    // FEN, " moves " and the ICCS moves, as an engine's position command takes it (the FEN
    // alone when nothing was played).
    std::string copyText() const;
    // The numbered move list in Chinese notation ("1. 炮二平五 马８进７"), one line per move
    // number; empty when the moves do not replay from the start position.
    std::vector<std::string> chineseLines() const;
    // copyText(), a blank line, then chineseLines(): what "copy" puts on the clipboard.
    std::string clipboardText() const;
};

// Byte layout of the library file (little-endian), a checksum over everything before it last:
//   "QLIB", u32 version, u32 count, count x game, u32 FNV-1a
//   game: u32 id, i64 date, u8 result, u8 reason, u8 level, u8 redHuman, u8 blackHuman,
//         u32 duration, u16 fen length, fen, u16 move count, u16 per move (src + dst * 256)
namespace gamelibrary {
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kMaxFenLength = 128;
inline constexpr size_t kMaxMoves = 1000;
std::vector<uint8_t> encode(const std::vector<KeptGame>& games);
// The trailing checksum over the n bytes before it.
uint32_t checksum(const uint8_t* data, size_t n);
// Fills `out` (newest first, at most kCapacity kept) or returns false with a short reason; the
// games it accepts replay move by move from their start positions.
bool decode(const uint8_t* data, size_t n, std::vector<KeptGame>& out, std::string* why = nullptr);
}  // namespace gamelibrary

class GameLibrary {
public:
    static constexpr size_t kCapacity = 200;
    static constexpr const char* kFileName = "gamelibrary.dat";

    // The library in the writable folder's kFileName.
    GameLibrary();
    explicit GameLibrary(std::string path);

    // Newest first.
    const std::vector<KeptGame>& games() const { return games_; }
    const KeptGame* find(uint32_t id) const;
    // Puts the game first (giving it a fresh id, returned), drops the oldest beyond kCapacity and
    // writes the file. The game stays in memory when the write fails (reported as a failed save).
    // A game whose moves do not replay from its start (or longer than kMaxMoves) is refused: 0.
    uint32_t add(KeptGame game);
    // Removes the game of that id and writes the file; false when there is none.
    bool remove(uint32_t id);
    const std::string& path() const { return path_; }

private:
    void load();
    bool write();

    std::string path_;
    std::vector<KeptGame> games_;
};

// The game as it ended on the model: the start position rebuilt from the board and the moves on
// record; result as the play screen reports it (1 the player won, 0 lost, 2 draw; with two
// players 1 when black lost).
KeptGame keptGameOf(const ChessGame& game, int result, int level, float seconds, int64_t date);

// Keeps a game the play screen saw end: nothing for a puzzle (it is not a game of the library).
// Returns the id it was kept under, 0 when it was not kept.
uint32_t keepFinishedGame(const ChessGame& game, int result, int level, float seconds);
// The game last kept from this model, its mate taken back (the game goes on), leaves the
// library again; nothing when the last game kept was another.
void forgetFinishedGame(const ChessGame& game);

}  // namespace xiangqi
