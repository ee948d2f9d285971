#pragma once
// The points a move earned, floating up from where they were made in the picture font
// "common/number2.png": fade in, grow to 2 while rising, drift, shrink and fade out, removed.
namespace qe {
class Node;
struct Vec2;
}  // namespace qe

void showFloatingPoints(qe::Node* parent, int points, const qe::Vec2& at, int z);
