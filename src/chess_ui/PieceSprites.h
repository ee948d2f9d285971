#pragma once
// The piece sprites of the play screen's piece layer: each is a child of the layer with the
// square as tag and a heap copy of the piece code as user data. Creating, finding, removing,
// raising (selected) and lowering them happens here, with the offsets named once.
#include "engine/core/Geometry.h"

namespace qe {
class Node;
class Sprite;
}  // namespace qe

class PieceSprites {
public:
    // A raised piece moves up and right of its point (down and left on the turned board) ...
    static constexpr qe::Vec2 kRaiseOffset{10.f, -20.f};
    // ... and a selection frame sits a little up and left of the point it marks.
    static constexpr qe::Vec2 kFrameOffset{-3.f, 7.f};
    static constexpr float kRaisedScale = 0.9f;
    // Two players, black to move: the piece only shrinks and its frame grows.
    static constexpr float kBlackFrameScale = 1.1f;

    static qe::Vec2 raiseOffset(bool turned) {
        return turned ? qe::Vec2{-kRaiseOffset.x, -kRaiseOffset.y} : kRaiseOffset;
    }
    static qe::Vec2 frameOffset(bool turned) {
        return turned ? qe::Vec2{-kFrameOffset.x, -kFrameOffset.y} : kFrameOffset;
    }

    void attach(qe::Node* pieceLayer) { layer = pieceLayer; }
    qe::Node* getLayer() const { return layer; }

    qe::Sprite* create(const qe::Vec2& point, int pc, int sq, bool turned);
    // The sprite standing on sq, or null.
    qe::Sprite* at(int sq) const;
    // Removes the sprite of sq; its piece code, 0 when there was none.
    int remove(int sq);
    // The piece code a sprite carries (0 for anything else).
    static int codeOf(const qe::Node* sprite);
    // Raised: the selected picture, moved by the raise offset, a little smaller.
    static void raise(qe::Sprite* sprite, bool turned);
    static void lower(qe::Sprite* sprite, bool turned);
    // Turns the board by angle (180 when the human plays black): the layer turns and each piece
    // turns back with it, so the pictures stay upright; the turned layer shows the board whose
    // river words read upright once turned.
    void turn(float angle);
    static constexpr const char* kBoardPicture = "playui/board.png";
    static constexpr const char* kTurnedBoardPicture = "playui/board_turned.png";
    // A frame marking a point of side's last move (its picture in side's colour), added to the
    // layer under the pieces.
    qe::Sprite* frame(int side, const qe::Vec2& point, bool turned);
    // Frees the user data of every sprite (the layer is going away).
    void releaseAll();

private:
    qe::Node* layer = nullptr;
};
