/*
 * Keeps finished games as a list in memory that mirrors one checksummed binary file.
 * keepFinishedGame turns the live model into a record through keptGameOf, loads the library from
 * disk, and add puts the record first and writes the whole file back. Loading goes through decode,
 * which accepts a file only if its checksum, its fields and a replay of every game hold. add runs
 * the same replay beforehand, so one bad game cannot make the file unreadable. forgetFinishedGame
 * undoes the last keep, using the model's address and the id remembered from it.
 */
#include "chess_ui/logic/GameLibrary.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <memory>

#include "chess_ui/logic/ChessGame.h"
#include "engine/core/LittleEndian.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "persistence/AtomicFile.h"
#include "persistence/SaveFileManager.h"
#include "persistence/SaveNotice.h"
#include "rules/ChineseNotation.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"

namespace xiangqi {

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'L', 'I', 'B'};
// Far more than kCapacity games of kMaxMoves moves: a longer file is not one this game wrote.
constexpr size_t kMaxFileBytes = 4u << 20;

// Builds the file in memory, low byte first: each wider type is written as two halves, the low one
// leading, so 0x1234 becomes the bytes 34 12 whatever the machine's own byte order.
class Writer {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void i64(int64_t v) {
        u32(uint32_t(uint64_t(v)));
        u32(uint32_t(uint64_t(v) >> 32));
    }
    std::vector<uint8_t> bytes;
};

// Every read checks what is left first; once one fails, every later one fails too.
class Reader {
public:
    Reader(const uint8_t* d, size_t size) : data(d), n(size) {}
    bool take(size_t count, const uint8_t*& p) {
        // pos never passes n, so n - pos cannot wrap, whereas pos + count could for a huge count.
        // A refused read leaves pos where it was.
        if (!ok || n - pos < count) return ok = false;
        p = data + pos;
        pos += count;
        return true;
    }
    uint8_t u8() {
        const uint8_t* p = nullptr;
        return take(1, p) ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = nullptr;
        return take(2, p) ? qe::le::u16(p) : 0;
    }
    uint32_t u32() {
        // The two halves are read in separate statements because the order of evaluation inside
        // one expression is not fixed. Bytes 78 56 34 12 give lo 0x5678 and hi 0x1234, together
        // 0x12345678.
        uint32_t lo = u16();
        uint32_t hi = u16();
        return lo | (hi << 16);
    }
    int64_t i64() {
        uint64_t lo = u32();
        uint64_t hi = u32();
        return int64_t(lo | (hi << 32));
    }
    size_t left() const { return n - pos; }
    bool ok = true;

private:
    const uint8_t* data;
    size_t n;
    size_t pos = 0;
};

// The moves replay from the start position, each legal where it is played: what the review
// and the copy rely on.
bool replays(const std::string& fen, const std::vector<std::string>& moves, std::string* why) {
    auto pos = std::make_unique<PositionStructMD>();
    std::string error;
    if (!rules::loadFen(*pos, fen, &error)) {
        if (why) *why = "bad start position: " + error;
        return false;
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        int mv = rules::parseIccs(moves[i]);
        // MakeMove advances the position, so the next move is judged on the board its predecessors
        // left. A zero from parseIccs counts as an unreadable move and stops the replay before the
        // position sees it.
        if (mv == 0 || !pos->LegalMove(mv) || !pos->MakeMove(mv)) {
            if (why) *why = "move " + std::to_string(i + 1) + " is not legal";
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts

std::string KeptGame::copyText() const {
    std::string out = startFen;
    if (!moves.empty()) out += " moves";
    for (const std::string& m : moves) out += " " + m;
    return out;
}

std::vector<std::string> KeptGame::chineseLines() const {
    auto pos = std::make_unique<PositionStructMD>();
    if (!rules::loadFen(*pos, startFen, nullptr)) return {};
    // GameRecord rebuilds the start from the final board: play the moves to get there.
    std::vector<rules::PlayedMove> played;
    for (const std::string& m : moves) {
        int mv = rules::parseIccs(m);
        // The piece on the target square has to be read before MakeMove, which puts the moving
        // piece there.
        int captured = mv ? pos->ucpcSquares[rules::moveDst(mv)] : 0;
        if (mv == 0 || !pos->LegalMove(mv) || !pos->MakeMove(mv)) return {};
        played.push_back({mv, captured});
    }
    // By now pos holds the board and the side to move after the last move, which is the end
    // GameRecord works back from.
    return rules::GameRecord(pos->ucpcSquares, pos->side, played).lines();
}

std::string KeptGame::clipboardText() const {
    std::string out = copyText();
    std::vector<std::string> lines = chineseLines();
    // This newline ends the copyText line and the one before each list line then leaves a blank
    // line between the two parts. Without a move list nothing is added, not even a line end.
    if (!lines.empty()) out += "\n";
    for (const std::string& line : lines) out += "\n" + line;
    return out;
}

// ---------------------------------------------------------------------------------------------
// File layout

namespace gamelibrary {

uint32_t checksum(const uint8_t* data, size_t n) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < n; ++i) {
        h ^= data[i];
        // Unsigned multiplication wraps modulo 2^32, which the hash relies on. For n = 0 the
        // starting value is returned.
        h *= 16777619u;
    }
    return h;
}

std::vector<uint8_t> encode(const std::vector<KeptGame>& games) {
    Writer w;
    for (uint8_t c : kMagic) w.u8(c);
    w.u32(kVersion);
    // The list is newest first, so cutting it at the capacity drops the oldest games. The count
    // written must be the capped one, or decode would look for games that are not there.
    const size_t count = std::min(games.size(), GameLibrary::kCapacity);
    w.u32(uint32_t(count));
    for (size_t g = 0; g < count; ++g) {
        const KeptGame& game = games[g];
        w.u32(game.id);
        w.i64(game.date);
        w.u8(uint8_t(game.result));
        w.u8(uint8_t(game.reason));
        w.u8(game.level);
        w.u8(game.redHuman ? 1 : 0);
        w.u8(game.blackHuman ? 1 : 0);
        w.u32(game.durationSeconds);
        // The length limits here are the ones decode enforces, and both fit the 16-bit length
        // fields. add refuses anything longer, so games that came in through it are not shortened.
        const size_t fenLength = std::min(game.startFen.size(), kMaxFenLength);
        w.u16(uint16_t(fenLength));
        for (size_t i = 0; i < fenLength; ++i) w.u8(uint8_t(game.startFen[i]));
        const size_t moveCount = std::min(game.moves.size(), kMaxMoves);
        w.u16(uint16_t(moveCount));
        for (size_t i = 0; i < moveCount; ++i) w.u16(uint16_t(rules::parseIccs(game.moves[i])));
    }
    // The sum is computed before u32 appends it, so it covers everything from the magic to the
    // last move but not itself.
    w.u32(checksum(w.bytes.data(), w.bytes.size()));
    // bytes is a member of a local object, so return would copy it; the explicit move hands the
    // buffer over.
    return std::move(w.bytes);
}

// Games are gathered in a local list and reach out only after the last check, so a failure leaves
// out as it was. The cheap tests on size, magic and checksum come before any field is believed.
bool decode(const uint8_t* data, size_t n, std::vector<KeptGame>& out, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The shortest library holds no games: 4 bytes of magic, then version, count and checksum at 4
    // bytes each, 16 in all. This test also keeps the n - 4 below from wrapping.
    if (!data || n < sizeof(kMagic) + 12) return fail("file is cut short");
    if (!std::equal(std::begin(kMagic), std::end(kMagic), data)) return fail("not a game library");
    const size_t body = n - 4;
    Reader tail(data + body, 4);
    if (tail.u32() != checksum(data, body)) return fail("checksum does not match (damaged or cut short)");

    Reader r(data + sizeof(kMagic), body - sizeof(kMagic));
    if (uint32_t version = r.u32(); version != kVersion) return fail("unknown version " + std::to_string(version));
    const uint32_t count = r.u32();
    // Each game takes at least 23 bytes: a count the bytes cannot hold is refused before any
    // room is made for it.
    if (count > r.left() / 23) return fail("game count " + std::to_string(count) + " exceeds the file");
    std::vector<KeptGame> games;
    // Room is made for no more games than will be kept, even when the file states a larger count.
    games.reserve(std::min<size_t>(count, GameLibrary::kCapacity));
    for (uint32_t g = 0; g < count; ++g) {
        KeptGame game;
        game.id = r.u32();
        game.date = r.i64();
        const uint8_t result = r.u8(), reason = r.u8();
        game.level = r.u8();
        const uint8_t red = r.u8(), black = r.u8();
        game.durationSeconds = r.u32();
        const size_t fenLength = r.u16();
        const uint8_t* fen = nullptr;
        // A failed read yields 0 and clears r.ok for good, so this one test covers all the fixed
        // fields read above it.
        if (!r.ok || fenLength > kMaxFenLength || !r.take(fenLength, fen)) return fail("game is cut short");
        game.startFen.assign(reinterpret_cast<const char*>(fen), fenLength);
        const size_t moveCount = r.u16();
        // Each move takes two bytes, so with 40 bytes left a count of 30 is refused since only 20
        // could fit. The reads in the loop below therefore cannot run short.
        if (!r.ok || moveCount > kMaxMoves || moveCount > r.left() / 2) return fail("moves are cut short");
        for (size_t i = 0; i < moveCount; ++i) {
            std::string iccs = rules::toIccs(r.u16());
            if (iccs.empty()) return fail("move off the board");
            game.moves.push_back(std::move(iccs));
        }
        const std::string which = "game " + std::to_string(g + 1) + ": ";
        // The raw bytes are checked before they are cast to the enums, so no Result or Reason
        // outside the declared values is ever made.
        if (result > 2 || reason > 2 || red > 1 || black > 1 || game.level > 7)
            return fail(which + "field out of range");
        game.result = KeptGame::Result(result);
        game.reason = KeptGame::Reason(reason);
        game.redHuman = red == 1;
        game.blackHuman = black == 1;
        std::string replayWhy;
        if (!replays(game.startFen, game.moves, &replayWhy)) return fail(which + replayWhy);
        // Games past the capacity are still read and checked, then dropped. The reader has to step
        // over them for the test on leftover bytes below to hold.
        if (games.size() < GameLibrary::kCapacity) games.push_back(std::move(game));
    }
    if (r.left() != 0) return fail("bytes after the last game");
    out = std::move(games);
    return true;
}

}  // namespace gamelibrary

// ---------------------------------------------------------------------------------------------
// The library

GameLibrary::GameLibrary() : GameLibrary(qe::FileUtils::getInstance().writablePathFor(kFileName)) {}

GameLibrary::GameLibrary(std::string path) : path_(std::move(path)) { load(); }

void GameLibrary::load() {
    games_.clear();
    std::vector<uint8_t> bytes;
    // Asking for one byte more than the limit tells a file of exactly the limit, which is
    // accepted, from a longer one, which is refused below. A failed read leaves the library empty
    // without a warning.
    if (!persistence::readFilePrefix(path_, bytes, kMaxFileBytes + 1)) return;  // no games yet
    std::string why;
    if (bytes.size() > kMaxFileBytes) why = "file is too large";
    if (why.empty() && gamelibrary::decode(bytes.data(), bytes.size(), games_, &why)) return;
    // Every refused file ends here with an empty list; the file itself is left alone until the
    // next write.
    games_.clear();
    QE_LOGW("game library %s unreadable (%s): starting empty; the next finished game replaces it", path_.c_str(),
            why.c_str());
}

bool GameLibrary::write() {
    bool ok = persistence::writeFileAtomically(path_, gamelibrary::encode(games_));
    return persistence::noteSaveResult(SaveFileManager::kSaveGroup, ok);
}

// The pointer leads into games_, so a later add or remove may leave it dangling; use it before
// changing the library.
const KeptGame* GameLibrary::find(uint32_t id) const {
    for (const KeptGame& g : games_)
        if (g.id == id) return &g;
    return nullptr;
}

uint32_t GameLibrary::add(KeptGame game) {
    // The reader refuses the whole file for one game it cannot replay: such a game is never
    // written, so it cannot cost the others.
    std::string why;
    if (game.startFen.size() > gamelibrary::kMaxFenLength || game.moves.size() > gamelibrary::kMaxMoves ||
        !replays(game.startFen, game.moves, &why)) {
        // why is still empty when a length test failed, because the replay is then skipped; that
        // is how the two causes are told apart in the log.
        QE_LOGW("game library: a game that does not replay is not kept (%s)", why.empty() ? "too long" : why.c_str());
        return 0;
    }
    uint32_t top = 0;
    for (const KeptGame& g : games_) top = std::max(top, g.id);
    // Ids only grow; past the last one the smallest free id above 0 is taken.
    uint32_t id = top + 1;
    // The id after 4294967295 wraps to 0, which add returns for a refused game and so cannot name
    // a kept one. With ids 4294967295, 1 and 2 in use the search settles on 3. It ends quickly
    // because the list is held to kCapacity games.
    if (id == 0) {
        id = 1;
        while (find(id)) ++id;
    }
    game.id = id;
    games_.insert(games_.begin(), std::move(game));
    if (games_.size() > kCapacity) games_.resize(kCapacity);
    // The result is not passed on: the caller gets the id even when the file could not be written,
    // and write itself reports the failure.
    write();
    return id;
}

bool GameLibrary::remove(uint32_t id) {
    auto it = std::find_if(games_.begin(), games_.end(), [id](const KeptGame& g) { return g.id == id; });
    if (it == games_.end()) return false;
    games_.erase(it);
    write();
    return true;
}

// ---------------------------------------------------------------------------------------------
// From the model

KeptGame keptGameOf(const ChessGame& game, int result, int level, float seconds, int64_t date) {
    KeptGame kept;
    const PositionStructMD* pos = game.getPosStruct();
    std::vector<rules::PlayedMove> moves;
    for (const _move_pccapture& m : game.getUndoStack()) moves.push_back({m.mv, m.pcCaptured});
    uint8_t board[256];
    // revertOn below changes the board it is given, so it works on a copy and the model's own
    // squares stay untouched.
    std::copy(std::begin(pos->ucpcSquares), std::end(pos->ucpcSquares), board);
    game.getUndoSlides().revertOn(board);
    // The record is rebuilt backwards from the final board, so the board, the side to move and the
    // move list must all describe the same moment. That is why both the squares and the side go
    // through getUndoSlides first.
    rules::GameRecord record(board, game.getUndoSlides().settledSide(pos->side), moves);
    kept.startFen = rules::toFen(record.start());
    for (const rules::PlayedMove& m : moves) kept.moves.push_back(rules::toIccs(m.mv));

    kept.redHuman = game.getRedChessRole()->isHuman();
    kept.blackHuman = game.getBlkChessRole()->isHuman();
    if (result == 2) {
        kept.result = KeptGame::Result::Draw;
    } else {
        // Against the computer the result is the player's; with two players 1 means black lost.
        // A mate is lost by the side to move, whoever played it (both sides may be the computer's).
        bool redWon = kept.redHuman ? result == 1 : result == 0;
        // Unless the end reason is 1, the side to move decides and result is ignored: a settled
        // side of 1 is black to move and mated, so red won, and 0 gives the game to black. For
        // reason 1 the value worked out from result stands.
        if (game.getEndReason() != 1) redWon = game.getUndoSlides().settledSide(pos->side) == 1;
        kept.result = redWon ? KeptGame::Result::RedWins : KeptGame::Result::BlackWins;
    }
    kept.reason = result == 2                ? KeptGame::Reason::DrawAgreed
                  : game.getEndReason() == 1 ? KeptGame::Reason::PerpetualCheck
                                             : KeptGame::Reason::Mate;
    // decode refuses a whole file over a level above 7, so the value is clamped: 0 is stored as 1
    // and 9 as 7. A game between two players stores 0.
    kept.level = kept.twoPlayers() ? 0 : uint8_t(std::clamp(level, 1, 7));
    // Converting a float beyond the range of uint32_t is undefined, so the time is capped at
    // 4.0e9, below 2^32. Zero, negative and NaN values fail the comparison and are stored as 0.
    kept.durationSeconds = seconds > 0.f ? uint32_t(std::min(seconds, 4.0e9f)) : 0u;
    kept.date = date;
    return kept;
}

namespace {
// The game last kept, so that taking its mate back can take it out again.
struct LastKept {
    // Only compared with another address, never followed, so it does no harm if the model is gone
    // by then.
    const ChessGame* game = nullptr;
    uint32_t id = 0;
};
LastKept& lastKept() {
    static LastKept last;
    return last;
}
}  // namespace

uint32_t keepFinishedGame(const ChessGame& game, int result, int level, float seconds) {
    // Whatever was kept before is no longer the game a take-back could mean (a new model may
    // even sit where the old one was).
    lastKept() = {};
    if (game.getChanllenge()) return 0;  // puzzles keep their own progress
    // The library is read afresh from disk for each finished game, so the new one joins what is
    // stored now; another GameLibrary object already in use does not see it.
    GameLibrary library;
    uint32_t id = library.add(keptGameOf(game, result, level, seconds, int64_t(std::time(nullptr))));
    // A refused game is remembered with id 0, which forgetFinishedGame treats as nothing to
    // remove.
    lastKept() = {&game, id};
    return id;
}

void forgetFinishedGame(const ChessGame& game) {
    LastKept& last = lastKept();
    // Both tests are needed: the address shows that the last kept game came from this model, and
    // the id shows that it was really added.
    if (last.game != &game || last.id == 0) return;
    GameLibrary library;
    library.remove(last.id);
    // Clearing the memory makes a second call for the same ending do nothing, until another
    // finished game is kept.
    last = {};
}

}  // namespace xiangqi
