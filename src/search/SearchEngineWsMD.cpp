#include "search/SearchEngineWsMD.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "common/PubUtil.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "rules/HistoryTables.h"
#include "rules/MvvLVA.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/LevelTable.h"
#include "search/OpeningBook.h"

namespace {

constexpr const char* kBookFile = "BOOK.DAT";
constexpr int kMaxBookMoves = 128;
constexpr int kMaxPv = 32;

// lock1 of the left/right mirror image, computed from the keys instead of building a scratch
// position.
uint32_t mirrorLock1(const PositionStructMD& pos) {
    uint32_t lock = pos.side ? g_Zobrist.sideKey.lock1 : 0;
    for (int sq = 0; sq < 256; ++sq) {
        int pc = pos.ucpcSquares[sq];
        if (pc != 0) lock ^= g_Zobrist.pieceKeys[zobristPieceIndex(pc)][rules::mirrorSquare(sq)].lock1;
    }
    return lock;
}

uint64_t clockSeed() {
    static std::atomic<uint64_t> counter{0};
    uint64_t t = static_cast<uint64_t>(qe::Clock::get().wallSeconds());
    return t * 0x9E3779B97F4A7C15ull + counter.fetch_add(1, std::memory_order_relaxed) * 0xBF58476D1CE4E5B9ull;
}

}  // namespace

SearchEngineWsMD::SearchEngineWsMD(int level) {
    if (level == 3) takeLevel(level);
    init();
}

SearchEngineWsMD::~SearchEngineWsMD() = default;

void SearchEngineWsMD::takeLevel(int level) {
    maxDepth = kLevelTable[level].maxDepth;
    g_iTime_out.store(kLevelTable[level].timeOutMs);
}

void SearchEngineWsMD::init() {
    // The move picker and history sort read the tables of the global search state. Bound once,
    // so constructing an engine never writes what a running search reads.
    static std::once_flag bound;
    std::call_once(bound, [] { rules::bindMoveOrderTables(Search.historyTable, Search.killerTable); });
    LoadBook();
    selectedSquare = 0;
    lastMove = 0;
    flipped = false;
    gameOver = false;
    selNode = nullptr;
    changeLevel = false;
    randomState = clockSeed();
}

void SearchEngineWsMD::setPositionStruct(PositionStruct* pos) {
    position = dynamic_cast<PositionStructMD*>(pos);
    if (pos != nullptr && position == nullptr) QE_LOGE("SearchEngine: position is not a PositionStructMD");
}

int64_t SearchEngineWsMD::getStartTime() { return startTime; }
void SearchEngineWsMD::setStartTime(int64_t ms) { startTime = ms; }
qe::Node* SearchEngineWsMD::getSelNode() { return selNode; }
void SearchEngineWsMD::setSelNode(qe::Node* node) { selNode = node; }
bool SearchEngineWsMD::getChangeLevel() { return changeLevel.load(std::memory_order_acquire); }
void SearchEngineWsMD::setChangeLevel(bool value) { changeLevel.store(value, std::memory_order_release); }

SearchSideRole* SearchEngineWsMD::currentRole() const { return playWSLayer ? playWSLayer->getCurChessRole() : nullptr; }

uint32_t SearchEngineWsMD::nextRandom() {
    // splitmix64: small, fast and good enough for book draws and root noise.
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

bool SearchEngineWsMD::timeUp() {
    if (playWSLayer != nullptr && playWSLayer->isExitThread()) return true;
    // A few thousand nodes pass in well under a millisecond, far below any budget's grain.
    constexpr int kNodesPerClockRead = 2048;
    if (--clockCountdown > 0) return false;
    clockCountdown = kNodesPerClockRead;
    return PUB_GetCurrentTimeMS() - startTime >= g_iTime_out.load(std::memory_order_relaxed);
}

void SearchEngineWsMD::setRootMoves(const int* only, int onlyCount, const int* banned, int bannedCount) {
    rootOnlyCount = std::clamp(onlyCount, 0, kRootListSize);
    rootBannedCount = std::clamp(bannedCount, 0, kRootListSize);
    for (int i = 0; i < rootOnlyCount; ++i) rootOnly[i] = only[i];
    for (int i = 0; i < rootBannedCount; ++i) rootBanned[i] = banned[i];
}

// ---------------------------------------------------------------------------------------------
// Board touches

void SearchEngineWsMD::ClickSquare(int sq) {
    if (position == nullptr || playWSLayer == nullptr) return;
    if (flipped) sq = rules::flipSquare(sq);
    if (sq < 0 || sq > 255) return;
    int pc = position->ucpcSquares[sq];
    if (sq < 51 || sq > 203) return;
    if (selectedSquare != 0 && sq == selectedSquare) {
        // The picked-up piece tapped again is put down.
        playWSLayer->setUnSelectTexture();
        selectedSquare = 0;
        return;
    }
    if (pc & rules::sideTag(position->side)) {
        playWSLayer->setUnSelectTexture();
        selectedSquare = sq;
        playWSLayer->setSelectTexture(sq);
        return;
    }
    if (selectedSquare == 0 || gameOver) return;
    // The margin columns inside 51..203 are off the board; a rook could otherwise "reach" them.
    int mv = selectedSquare + sq * 256;
    if (!bookSquareOnBoard(sq) || !position->LegalMove(mv)) {
        playWSLayer->refuseMove(selectedSquare, false);
        return;
    }
    if (position->MakeMove(mv)) {
        position->UndoMakeMove();
        lastMove.store(mv, std::memory_order_release);
        if (SearchSideRole* role = currentRole()) {
            role->setMoveDone(false);
            role->setMoving(true);
        }
        playWSLayer->setUnSelectTexture();
        playWSLayer->setTouched(false);
        playWSLayer->movePieceSprite(mv, 1);
        playWSLayer->setUnSelectTexture();
    } else {
        // Not a check on the board: the piece keeps its place and says no.
        playWSLayer->refuseMove(selectedSquare, true);
    }
}

// ---------------------------------------------------------------------------------------------
// The computer's move

void SearchEngineWsMD::ResponseMove() {
    SearchSideRole* role = currentRole();
    if (position == nullptr) {
        QE_LOGE("ResponseMove: no position");
        if (playWSLayer) playWSLayer->setCmputerMove(false);
        return;
    }
    if (role) role->setFinishSearch(false);
    startTime = PUB_GetCurrentTimeMS();
    SearchMain();
    if (playWSLayer && playWSLayer->isExitThread()) {
        playWSLayer->setCmputerMove(false);
        if (g_bChangeLevel.load()) setChangeLevel(true);
        return;
    }
    lastMove.store(Search.mvResult, std::memory_order_release);
    if (role) role->setFinishSearch(true);
    if (g_bChangeLevel.load()) setChangeLevel(true);
    if (role) role->setMoving(true);
    if (playWSLayer) playWSLayer->setCmputerMove(true);
}

void SearchEngineWsMD::SearchMain() {
    if (prepareSearch()) deepen();
}

bool SearchEngineWsMD::prepareSearch() {
    if (position == nullptr) return false;
    clearTables();
    startTime = PUB_GetCurrentTimeMS();
    position->distance = 0;
    nodes = 0;
    rootScore = 0;
    completedDepth = 0;
    Search.mvResult = 0;
    return !useBookMove();
}

void SearchEngineWsMD::deepen() {
    for (int depth = 1; depth <= maxDepth; ++depth) {
        int v = searchIteration(depth);
        if (v == ABORT_SCORE) break;
        finishIteration(depth, v);
        if (v > WIN_SCORE || v < -WIN_SCORE) break;
    }
}

// The plain levels keep their killers and hash entries untouched: they never read them.
void SearchEngineWsMD::clearTables() { std::memset(Search.historyTable, 0, sizeof(Search.historyTable)); }

void SearchEngineWsMD::clearAllTables() {
    std::memset(Search.historyTable, 0, sizeof(Search.historyTable));
    std::memset(Search.killerTable, 0, sizeof(Search.killerTable));
    std::memset(Search.hashTable, 0, sizeof(Search.hashTable));
}

int SearchEngineWsMD::searchIteration(int depth) { return SearchFull(-MATE_SCORE, MATE_SCORE, depth, false); }

bool SearchEngineWsMD::useBookMove() {
    if (!bookEnabled || rootOnlyCount > 0 || rootBannedCount > 0) return false;
    int mv = SearchBook();
    Search.mvResult = mv;
    if (mv == 0) return false;
    if (!position->MakeMove(mv)) {
        // Never fall back on a move that leaves the king attacked.
        Search.mvResult = 0;
        return false;
    }
    int rep = position->RepStatus(3);
    position->UndoMakeMove();
    return rep == 0;
}

void SearchEngineWsMD::finishIteration(int depth, int score) {
    rootScore = score;
    completedDepth = depth;
    if (!searchListener) return;
    int pv[kMaxPv];
    int length = collectPv(pv, kMaxPv);
    SearchReport report{depth, score, nodes, PUB_GetCurrentTimeMS() - startTime, pv, length};
    searchListener(report);
}

int SearchEngineWsMD::collectPv(int* pv, int maxLength) {
    if (Search.mvResult == 0 || maxLength < 1) return 0;
    pv[0] = Search.mvResult;
    return 1;
}

int SearchEngineWsMD::SearchFull(int alpha, int beta, int depth, bool noNull) {
    PositionStructMD& pos = *position;
    ++nodes;
    if (pos.distance > 0) {
        if (depth <= 0) return SearchQuiesc(alpha, beta);
        int rep = pos.RepStatus(1);
        if (rep != 0) return pos.RepValue(rep);
        if (pos.distance == LIMIT_DEPTH) return pos.Evaluate();
        if (!noNull && !pos.InCheck() && pos.NullOkay()) {
            pos.NullMove();
            int v = -SearchFull(-beta, 1 - beta, depth - 3, true);
            pos.UndoNullMove();
            if (v == -ABORT_SCORE) return ABORT_SCORE;
            if (v >= beta) return v;
        }
    }
    int mvs[rules::kMoveBufferSize];
    int count = pos.GenerateMoves(mvs, 0);
    rules::sortByHistory(mvs, count);
    int best = -MATE_SCORE;
    int bestMove = 0;
    for (int i = 0; i < count; ++i) {
        if (timeUp()) return ABORT_SCORE;
        int mv = mvs[i];
        if (pos.distance == 0 && rootMoveSkipped(mv)) continue;
        if (!pos.MakeMove(mv)) continue;
        int newDepth = pos.InCheck() ? depth : depth - 1;
        int v = -SearchFull(-beta, -alpha, newDepth, false);
        pos.UndoMakeMove();
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            if (v >= beta) {
                bestMove = mv;
                break;
            }
            if (v > alpha) {
                alpha = v;
                bestMove = mv;
            }
        }
    }
    return finishNode(best, bestMove, depth);
}

int SearchEngineWsMD::finishNode(int best, int bestMove, int depth) {
    const PositionStructMD& pos = *position;
    if (best == -MATE_SCORE) return pos.distance - MATE_SCORE;
    if (bestMove != 0) {
        Search.historyTable[bestMove] += depth * depth;
        if (pos.distance == 0) Search.mvResult = bestMove;
    }
    return best;
}

int SearchEngineWsMD::SearchQuiesc(int alpha, int beta) {
    PositionStructMD& pos = *position;
    ++nodes;
    int rep = pos.RepStatus(1);
    if (rep != 0) return pos.RepValue(rep);
    if (pos.distance == LIMIT_DEPTH) return pos.Evaluate();
    int mvs[rules::kMoveBufferSize];
    int count;
    int best;
    if (pos.InCheck()) {
        best = -MATE_SCORE;
        count = pos.GenerateMoves(mvs, 0);
        rules::sortByHistory(mvs, count);
    } else {
        best = pos.Evaluate();
        if (best >= beta) return best;
        if (best > alpha) alpha = best;
        count = pos.GenerateMoves(mvs, 1);
        rules::sortByMvvLva(pos.ucpcSquares, mvs, count);
    }
    for (int i = 0; i < count; ++i) {
        if (timeUp()) return ABORT_SCORE;
        if (!pos.MakeMove(mvs[i])) continue;
        int v = -SearchQuiesc(-beta, -alpha);
        pos.UndoMakeMove();
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            if (v >= beta) return v;
            best = v;
            if (v > alpha) alpha = v;
        }
    }
    return best == -MATE_SCORE ? pos.distance - MATE_SCORE : best;
}

// ---------------------------------------------------------------------------------------------
// Opening book

void SearchEngineWsMD::LoadBook() {
    Search.bookSize = 0;
    std::string path = qe::FileUtils::getInstance().fullPathForFilename(kBookFile);
    if (path.empty()) {
        QE_LOGW("LoadBook: %s not found, playing without a book", kBookFile);
        return;
    }
    std::vector<uint8_t> data;
    if (!qe::FileUtils::readWholeFile(path, data)) {
        QE_LOGW("LoadBook: cannot read %s, playing without a book", path.c_str());
        return;
    }
    Search.bookSize = loadBookRecords(data.data(), data.size(), Search.bookTable);
}

int SearchEngineWsMD::SearchBook() {
    if (Search.bookSize <= 0 || position == nullptr) return 0;
    const PositionStructMD& pos = *position;
    bool mirror = false;
    int index = findBookLock(Search.bookTable, Search.bookSize, pos.zobrist.lock1);
    if (index < 0) {
        index = findBookLock(Search.bookTable, Search.bookSize, mirrorLock1(pos));
        if (index < 0) return 0;
        mirror = true;
    }
    uint32_t lock = Search.bookTable[index].lock;
    int mvs[kMaxBookMoves];
    int weights[kMaxBookMoves];
    int kept = 0;
    int64_t sum = 0;
    for (int i = index; i < Search.bookSize && Search.bookTable[i].lock == lock && kept < kMaxBookMoves; ++i) {
        int src = Search.bookTable[i].mv & 255;
        int dst = Search.bookTable[i].mv >> 8;
        if (!bookSquareOnBoard(src) || !bookSquareOnBoard(dst)) continue;
        if (mirror) {
            src = rules::mirrorSquare(src);
            dst = rules::mirrorSquare(dst);
        }
        int mv = src + dst * 256;
        if (!pos.LegalMove(mv)) continue;
        mvs[kept] = mv;
        weights[kept] = Search.bookTable[i].weight;
        sum += weights[kept];
        ++kept;
    }
    if (sum == 0) return 0;
    int64_t r = static_cast<int64_t>(nextRandom() % static_cast<uint64_t>(sum));
    for (int i = 0; i < kept; ++i) {
        r -= weights[i];
        if (r < 0) return mvs[i];
    }
    return 0;
}
