#pragma once
// The rules of one block-placing game without a window: the board, the three offered shapes,
// drawing by weight, placing with clearing and points, the props, the revive and the saved
// record. The scene animates what these calls report.
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "games/blocks/logic/FreeBoard.h"
#include "games/blocks/logic/FreeSaveData.h"
#include "games/blocks/logic/Shapes.h"

struct PlaceResult {
    bool placed = false;    // false: the shape did not fit and goes back to its slot
    ClearedLines lines;     // the full lines the placement cleared
    int points = 0;         // added to the score
    bool refilled = false;  // the last offered shape was used and three new ones were drawn
    bool goesOn = false;    // some offered shape fits somewhere afterwards
};

class FreeGame {
public:
    static constexpr int kSlots = 3;
    // Uniform draw in [0, n).
    using Random = std::function<int(int n)>;

    FreeGame(std::span<const ShapeWeight> pairs, Random random);

    // Starts from a stored record: resumes it when it is saved and `newGame` is false, else
    // starts an empty board with three new shapes. The best score is taken over either way.
    // True when the record was resumed.
    bool start(const SAVE_DATA_VALUE& record, bool newGame);

    // The shape offered in slot 1 to 3, or null for an empty slot.
    const Shapes* offered(int slot) const;
    int offeredId(int slot) const { return offered(slot) ? offered(slot)->shapeId : 0; }
    bool noneOffered() const;
    // Whether some offered shape fits somewhere: the game goes on.
    bool anyFits() const;
    // Draws one shape by weight (probability weight / weight sum).
    int getRandom_shapeId();
    // Draws three new shapes, only when no shape is offered.
    bool drawThree();

    // Drops the shape of `slot` at `origin`: fit test, place, clear, score, empty the slot,
    // refill when all are used, then the game-over test.
    PlaceResult drop(int slot, BoardCell origin);
    // The props and the revive: the offered shapes replaced by three new ones; one cell filled
    // (colour 1) or emptied, followed by clearing (line points only); three single cells offered.
    void refreshShapes();
    PlaceResult addCell(BoardCell cell);
    PlaceResult delCell(BoardCell cell);
    void revive();

    // The running game as a saved record, and the record left after a game over.
    SAVE_DATA_VALUE record() const;
    SAVE_DATA_VALUE overRecord() const;

    FreeBoard board;
    int score = 0;
    int bestScore = 0;
    bool newRecord = false;
    int weightTotal() const { return weightTotal_; }
    const std::vector<Shapes>& shapeList() const { return list_; }

private:
    void offer(int slot, int id);
    void addPoints(int points);
    PlaceResult afterPropEffect();

    std::vector<Shapes> list_;
    int weightTotal_ = 0;
    Random random_;
    std::array<Shapes, kSlots> offered_{};
    std::array<bool, kSlots> occupied_{};
};
