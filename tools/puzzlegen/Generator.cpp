#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "challenge/logic/ChallengeCatalog.h"
#include "rules/Notation.h"
#include "rules/PositionTables.h"

namespace puzzlegen {

namespace {

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

constexpr int kRed = 8, kBlack = 16;

int pieceCount(const Board& b, int pc) {
    int n = 0;
    for (uint8_t v : b) n += v == pc;
    return n;
}

// A random empty point the piece can stand on; with `nearSq` set, within two ranks and files
// of it most of the time (attackers gather round the enemy king). 0 when none was found.
int randomPoint(Rng& rng, const Board& b, int pc, int nearSq) {
    for (int tries = 0; tries < 200; ++tries) {
        int row = rules::kRankTop + rng.below(10), col = rules::kFileLeft + rng.below(9);
        if (nearSq && tries < 120 && rng.chance(75)) {
            row = rules::rowOf(nearSq) + rng.below(7) - 3;
            col = rules::colOf(nearSq) + rng.below(7) - 3;
        }
        const int sq = rules::squareOf(row, col);
        if (sq < 0 || sq > 255 || !rules::kInBoard[size_t(sq)] || b[size_t(sq)] != 0) continue;
        if (!rules::pointReachable(pc, sq)) continue;
        return sq;
    }
    return 0;
}

bool place(Rng& rng, Board& b, int pc, int nearSq) {
    const int sq = randomPoint(rng, b, pc, nearSq);
    if (sq) b[size_t(sq)] = uint8_t(pc);
    return sq != 0;
}

int kingSquare(const Board& b, int pc) {
    for (int sq = 0; sq < 256; ++sq)
        if (b[size_t(sq)] == pc) return sq;
    return 0;
}

bool fuller(int model) { return model != challenge::kKillerLaws; }

Material slotMaterial(int model, int flatIndex, Rng& rng) {
    if (model == challenge::kKillerLaws) {
        const challenge::Catalogue& c = challenge::catalogue(model);
        return materialOfName(c.groups[size_t(challenge::groupIndex(model, flatIndex))].name);
    }
    // Fuller problems: two to four attackers, more of them further into the catalogue.
    Material m;
    const int n = 2 + rng.below(2) + (rng.chance(30 + flatIndex / 2) ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        switch (rng.below(4)) {
            case 0: m.rooks < 2 ? ++m.rooks : ++m.pawns; break;
            case 1: m.knights < 2 ? ++m.knights : ++m.pawns; break;
            case 2: m.cannons < 2 ? ++m.cannons : ++m.pawns; break;
            default: m.pawns < 5 ? ++m.pawns : ++m.rooks; break;
        }
    }
    return m;
}

Board randomBoard(int model, const Material& m, Rng& rng) {
    for (;;) {
        Board b{};
        place(rng, b, kBlack + rules::PIECE_KING, 0);
        place(rng, b, kRed + rules::PIECE_KING, 0);
        const int bk = kingSquare(b, kBlack + rules::PIECE_KING);
        bool ok = true;
        auto put = [&](int pc, int count, int nearSq) {
            for (int i = 0; i < count; ++i)
                if (pieceCount(b, pc) < rules::kMaxPieceCount[pc & 7]) ok = ok && place(rng, b, pc, nearSq);
        };
        put(kRed + rules::PIECE_ROOK, m.rooks, bk);
        put(kRed + rules::PIECE_KNIGHT, m.knights, bk);
        put(kRed + rules::PIECE_CANNON, m.cannons, bk);
        put(kRed + rules::PIECE_PAWN, m.pawns, bk);
        put(kRed + rules::PIECE_ADVISOR, rng.below(3), 0);
        put(kRed + rules::PIECE_BISHOP, rng.below(3), 0);
        put(kBlack + rules::PIECE_ADVISOR, rng.below(3), bk);
        put(kBlack + rules::PIECE_BISHOP, rng.below(3), 0);
        if (fuller(model)) {
            // Black's own attack: pieces aimed at the red king.
            const int rk = kingSquare(b, kRed + rules::PIECE_KING);
            const int n = 2 + rng.below(3);
            for (int i = 0; i < n; ++i) {
                static constexpr int kTypes[] = {rules::PIECE_ROOK, rules::PIECE_KNIGHT, rules::PIECE_CANNON,
                                                 rules::PIECE_PAWN, rules::PIECE_PAWN};
                put(kBlack + kTypes[rng.below(5)], 1, rk);
            }
        } else {
            // Defenders that may stand in their own king's way.
            if (rng.chance(40)) put(kBlack + rules::PIECE_PAWN, 1 + rng.below(2), 0);
            if (rng.chance(30)) put(kBlack + rules::PIECE_KNIGHT + rng.below(3), 1, bk);
            // A lone attacker needs the king hemmed in by its own men.
            if (m.knights + m.rooks + m.cannons + m.pawns <= 1)
                for (int i = rng.below(3); i >= 0; --i) put(kBlack + rules::PIECE_KNIGHT + rng.below(3), 1, bk);
        }
        if (ok && isLegalPuzzle(b, nullptr)) return b;
    }
}

// One small change: a piece moved (attackers and black's defenders most often), or a black
// piece added or taken away. Red's attacking material never changes.
Board mutate(const Board& from, int model, Rng& rng) {
    for (;;) {
        Board b = from;
        const int kind = rng.below(10);
        int squares[32], n = 0;
        for (int sq = 0; sq < 256; ++sq)
            if (b[size_t(sq)]) squares[n++] = sq;
        if (kind < 7) {
            const int sq = squares[rng.below(n)];
            const int pc = b[size_t(sq)];
            b[size_t(sq)] = 0;
            const int bk = kingSquare(b, kBlack + rules::PIECE_KING);
            if (!place(rng, b, pc, pc < kBlack ? bk : 0)) continue;
        } else if (kind < 9) {
            static constexpr int kTypes[] = {rules::PIECE_ADVISOR, rules::PIECE_BISHOP, rules::PIECE_PAWN,
                                             rules::PIECE_KNIGHT,  rules::PIECE_CANNON, rules::PIECE_ROOK};
            const int pc = kBlack + kTypes[rng.below(fuller(model) ? 6 : 4)];
            if (pieceCount(b, pc) >= rules::kMaxPieceCount[pc & 7]) continue;
            if (!place(rng, b, pc, rng.chance(50) ? kingSquare(b, kBlack + rules::PIECE_KING) : 0)) continue;
        } else {
            const int sq = squares[rng.below(n)];
            const int pc = b[size_t(sq)];
            if (pc < kBlack || pc == kBlack + rules::PIECE_KING) continue;
            b[size_t(sq)] = 0;
        }
        if (isLegalPuzzle(b, nullptr)) return b;
    }
}

int distance(int moves, int target) { return moves <= 0 ? 1000 : std::abs(moves - target); }

}  // namespace

int targetMoves(int model, int flatIndex) {
    const MateBounds bounds = mateBounds(model);
    const int last = challenge::catalogue(model).puzzleCount - 1;
    return bounds.least + int(std::lround(double(bounds.most - bounds.least) * flatIndex / last));
}

bool judge(Puzzle& p, MateSolver& solver, std::string* why, int maxMoves, uint64_t budget, bool withLine) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!isLegalPuzzle(p.board, why)) return false;
    if (p.model == challenge::kKillerLaws) {
        const challenge::Catalogue& c = challenge::catalogue(p.model);
        const int g = challenge::groupIndex(p.model, p.flatIndex);
        if (!(redAttackers(p.board) == materialOfName(c.groups[size_t(g)].name)))
            return fail("red's attackers differ from the tile's material");
    }
    const MateBounds bounds = mateBounds(p.model);
    const int most = maxMoves > 0 ? std::min(maxMoves, bounds.most) : bounds.most;
    PositionStructMD pos;
    loadBoard(pos, p.board);
    // A mate by checks is quick to find and bounds the length; the full-width proof then only
    // deepens that far. Its nodes are not counted: the proof is the same whatever the bound.
    solver.setChecksOnly(true);
    solver.clear();
    const int byChecks = solver.solve(pos, most, kChecksBudget);
    solver.setChecksOnly(false);
    solver.clear();
    const int moves = solver.solve(pos, byChecks > 0 ? byChecks : most, budget);
    p.nodes = solver.nodes();
    if (moves < 0) return fail("the proof does not fit the node budget");
    if (moves == 0) return fail("no forced mate within the bounds");
    p.mateMoves = moves;
    if (moves < bounds.least) return fail("the mate is shorter than the catalogue allows");
    if (cheapCaptureFinish(pos, solver)) return fail("a capture on the first move finishes it");
    if (fuller(p.model) && !blackThreatensMate(pos, solver)) return fail("black threatens nothing");
    if (!withLine) return true;
    p.line = solver.principalVariation(pos, moves);
    if (!lineMates(p.board, p.line)) return fail("the main line does not mate");
    return true;
}

void orderByDifficulty(std::vector<Puzzle>& puzzles) {
    auto groupKey = [](const Puzzle& p) { return p.model * 100 + challenge::groupIndex(p.model, p.flatIndex); };
    for (size_t begin = 0; begin < puzzles.size();) {
        size_t end = begin;
        while (end < puzzles.size() && groupKey(puzzles[end]) == groupKey(puzzles[begin])) ++end;
        std::vector<Puzzle> slots(puzzles.begin() + long(begin), puzzles.begin() + long(end));
        std::vector<Puzzle> sorted = slots;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Puzzle& a, const Puzzle& b) {
            return a.mateMoves != b.mateMoves ? a.mateMoves < b.mateMoves : a.nodes < b.nodes;
        });
        for (size_t i = 0; i < sorted.size(); ++i) {
            sorted[i].path = slots[i].path;
            sorted[i].flatIndex = slots[i].flatIndex;
            puzzles[begin + i] = sorted[i];
        }
        begin = end;
    }
}

Puzzle generate(int model, int flatIndex, uint64_t seed, int attempt, MateSolver& solver) {
    Rng rng{seed ^ (uint64_t(model) << 56) ^ (uint64_t(flatIndex) << 40) ^ (uint64_t(attempt) << 24)};
    rng.next();
    const int target = targetMoves(model, flatIndex);
    // The slot's effort is counted in solver nodes, not seconds, so the result does not depend
    // on the machine or its load. Deeper targets get more: their proofs are bigger.
    const uint64_t slotBudget = kSlotNodesPerMove * uint64_t(target) * uint64_t(target);
    uint64_t spent = 0;
    // Score of a candidate: its distance from the target length when it is a valid puzzle;
    // boards with some mate that break another rule still rank above boards without one, so a
    // climb can start from a mate in one and grow it. Boards without a mate by checks are given
    // up at once (a full-width search that finds nothing is the dearest kind), save those of a
    // lone attacker, which rarely mates by checks alone.
    const bool lone = [&] {
        Rng copy = rng;
        const Material m = slotMaterial(model, flatIndex, copy);
        return m.knights + m.rooks + m.cannons + m.pawns <= 1;
    }();
    auto counted = [&](Puzzle& p, int maxMoves, uint64_t budget) {
        p.mateMoves = 0;
        PositionStructMD pos;
        loadBoard(pos, p.board);
        if (!lone) {
            solver.setChecksOnly(true);
            solver.clear();
            const int byChecks = solver.solve(pos, maxMoves, std::min(budget, kChecksBudget));
            spent += solver.nodes();
            if (byChecks <= 0) return 1000;
        }
        const bool ok = judge(p, solver, nullptr, maxMoves, budget, false);
        spent += solver.nodes();
        if (ok) return distance(p.mateMoves, target);
        return p.mateMoves > 0 ? 100 + distance(p.mateMoves, target) : 1000;
    };
    Puzzle best;
    best.model = model;
    best.flatIndex = flatIndex;
    best.path = challenge::puzzlePath(model, flatIndex);
    int bestScore = 1000;
    // A slot without any valid puzzle yet goes on past its budget until it has one (within
    // kMaxRestarts climbs and kOverrun times the budget).
    const uint64_t hardBudget = std::max<uint64_t>(kOverrun * slotBudget, 50000000);
    auto withinBudget = [&](int score) {
        return spent < slotBudget || (bestScore >= 100 && score >= 100 && spent < hardBudget);
    };
    for (int restart = 0; bestScore > 0 && restart < kMaxRestarts && (restart == 0 || withinBudget(bestScore));
         ++restart) {
        Puzzle cur = best;
        int curScore = bestScore;
        // Every other restart once a valid puzzle exists carries on from the best board: a climb
        // that stalls one move short usually needs a few more changes, not a new start.
        const bool resume = bestScore < 100 && restart % 2 == 1;
        if (!resume) {
            const Material m = slotMaterial(model, flatIndex, rng);
            cur.board = randomBoard(model, m, rng);
            curScore = counted(cur, std::min(target, 4), 20000);
            for (int tries = 0; curScore >= 1000 && tries < 3000 && withinBudget(curScore); ++tries) {
                cur.board = (tries % 8 == 7) ? randomBoard(model, m, rng) : mutate(cur.board, model, rng);
                curScore = counted(cur, std::min(target, 4), 20000);
            }
            if (curScore >= 1000) continue;
            curScore = counted(cur, target + 1, kClimbBudget);
        }
        for (int step = 0; step < 400 && curScore > 0 && withinBudget(curScore); ++step) {
            Puzzle next = cur;
            next.board = mutate(cur.board, model, rng);
            const int s = counted(next, target + 1, kClimbBudget);
            if (s <= curScore) {
                cur = next;
                curScore = s;
            }
        }
        if (curScore < bestScore) {
            best = cur;
            bestScore = curScore;
        }
    }
    // The proof and main line of the board kept, from the catalogue's full bounds: the same
    // proof the checking test repeats.
    std::string why;
    if (bestScore >= 100) std::fprintf(stderr, "%s: no valid puzzle found\n", best.path.c_str());
    else if (!judge(best, solver, &why))
        std::fprintf(stderr, "%s: the board kept fails its final proof: %s\n", best.path.c_str(), why.c_str());
    return best;
}
}  // namespace puzzlegen
