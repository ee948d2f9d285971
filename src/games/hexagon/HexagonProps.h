#pragma once
// The confirmation popups of the hexagon game's three props; their answers (2 new shapes,
// 3 add a cell, 4 remove a cell) reach the layer's playGameCallBack.
#include <functional>

namespace qe {
class Node;
}

namespace hexagonprops {

enum class Prop { Refresh, AddCell, DelCell };

void open(qe::Node* layer, Prop prop, std::function<void(qe::Node*, int)> answer);

}  // namespace hexagonprops
