#pragma once
// One hexagon game without its screen: the board, the shapes still offered (in dealing order),
// the score and the best score. The screen drags, animates and saves; every rule is here.
#include <functional>

#include "games/hexagon/logic/HexBoard.h"
#include "games/hexagon/logic/HexRecord.h"

namespace hexgame {

struct OfferedShape {
    int type = -1;
    int slot = -1;
};

struct Placement {
    ClearResult clear;
    bool dealt = false;        // the offer was used up and three new shapes were dealt
    bool canContinue = false;  // some offered shape (of the new offer, when dealt) still fits
};

class HexGame {
public:
    // `rand(min, max)`: an integer with both ends included.
    using Rand = std::function<int(int, int)>;
    explicit HexGame(Rand rand);

    const HexBoard& board() const { return board_; }
    int score() const { return score_; }
    int bestScore() const { return best_; }

    int offeredCount() const { return offeredCount_; }
    const OfferedShape& offered(int i) const { return offered_[i]; }
    // The shape type in a slot, or -1 when that slot's shape was used.
    int typeInSlot(int slot) const;

    // New board and offer; score 0 unless given, best as given.
    void reset(int score, int best);
    // Replaces the offer with three shapes (all of `type` when `sameType`, else drawn).
    void deal(bool sameType, int type);
    bool anyOfferedFits() const;

    // Places the slot's shape on the given cells (its cells in order, as the drag found them).
    // False, and nothing changes, when the slot is empty or a cell is not an empty board cell.
    bool place(int slot, const std::array<int, kMaxShapeCells>& cells, Placement& out);
    // Places the slot's shape with its pattern origin on `anchor`, when it fits there.
    bool placeAt(int slot, int anchor, Placement& out);

    void addScore(int points);
    void setScore(int score, int best);

    // The props: a single cell of colour 1 on an empty cell (its lines are cleared and scored as a
    // one-cell placement), and emptying an occupied cell.
    bool addCell(int index, ClearResult& out);
    bool removeCell(int index);

    HexData record(bool canContinue) const;
    // Takes board, offer and score from a record that decodeHexData accepted. An empty offer is
    // dealt again, so a resumed game always has shapes to play.
    void restore(const HexData& data, int best);

private:
    Rand rand_;
    HexBoard board_;
    std::array<OfferedShape, kOfferSlots> offered_{};
    int offeredCount_ = 0;
    int score_ = 0;
    int best_ = 0;
};

}  // namespace hexgame
