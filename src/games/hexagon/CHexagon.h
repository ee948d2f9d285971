#pragma once
// One drawn hexagon cell: a node holding the cell picture of its colour (0 the board's empty
// cell, 1 to 7 a shape colour, 8 to 14 the same colours dark, for the landing shadow).
#include <string>

#include "engine/scene/Node.h"

namespace qe {
class Sprite;
}

class CHexagon : public qe::Node {
public:
    static CHexagon* create(int colour);
    using qe::Node::init;
    bool init(int colour);

    // Replaces the picture with the one of `colour`, centred on the node.
    void DrawHex(int colour);
    static std::string pictureOf(int colour);

    int colour = 0;
    int mapRow = -1;  // the board cell it snaps to while dragged
    int mapColumn = -1;
    bool marked = false;

private:
    qe::Sprite* sprite_ = nullptr;
};
