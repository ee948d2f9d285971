#pragma once
// What the hexagon and colour squares screens build the same way: the night-sky background,
// the top layout and the best-score submission.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace qe {
class Node;
class Scene;
namespace ui {
class Widget;
}
}  // namespace qe

namespace casualscreen {

// "common/ico_scene_bg.jpg" covering the visible area, behind everything (depth -1).
void addBackground(qe::Node* layer);
// The layout file laid over the visible area (design 720 x 1280, centred, top aligned) at depth
// `z`; null, with a log line, when the file is missing.
qe::ui::Widget* addLayout(qe::Node* layer, const char* file, int z);
// Submits max(best, score) as the game's best value (hurdle 0, table "rank", higher is better)
// and asks the ranking server how this score ranks.
void submitScore(int gameId, int best, int score);

}  // namespace casualscreen
