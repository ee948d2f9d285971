#pragma once
// Where the casual games' buttons lead: back to the hall, the ranking screen, the share menu.
namespace qe {
class Node;
}

namespace casual {

// Replaces the running scene by a new hall through a 1-second fade through (30, 30, 30).
void goHall();
// Pushes the ranking screen through the same fade.
void openRanking();
// The share menu with the game's share text; a share pays the daily share reward.
void shareGame(int score);
// The guide of the game layer `game` (by its tag), added to it at depth 9999; null when the
// layer has no guide.
qe::Node* openGuideOf(qe::Node* game);

}  // namespace casual
