#include "MatchBoard.h"

#include "rules/Notation.h"

bool MatchBoard::load(const std::string& fen, const std::vector<int>& moves) {
    if (!rules::loadFen(pos_, fen, nullptr)) return false;
    seen_.clear();
    seen_.emplace_back(pos_.zobrist.key, pos_.zobrist.lock1);
    for (int mv : moves) {
        if (!play(mv)) return false;
    }
    return true;
}

bool MatchBoard::play(int mv) {
    if (!pos_.LegalMove(mv) || !pos_.MakeMove(mv)) return false;
    // Engines get the position rebuilt from the game each move; a capture ends every repetition.
    if (pos_.Captured()) {
        pos_.SetIrrev();
        seen_.clear();
    }
    seen_.emplace_back(pos_.zobrist.key, pos_.zobrist.lock1);
    return true;
}

int MatchBoard::repetitions() const {
    int count = 0;
    for (const auto& k : seen_) count += k == seen_.back();
    return count;
}
