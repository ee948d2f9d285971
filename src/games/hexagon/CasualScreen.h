#pragma once
// What the hexagon and colour squares screens build the same way: the night-sky background,
// the top layout, the best-score submission and the back key.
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
// The back key (6 or 7) on the scene: closes the pause popup over `layer` (the child for which
// `isPause` holds; then `resumed`); else `otherwise` may take it (returns true, e.g. it paused);
// else goes back to the hall.
void addBackKey(qe::Scene* scene, qe::Node* layer, std::function<bool(qe::Node*)> isPause,
                std::function<void()> resumed, std::function<bool()> otherwise = nullptr);

}  // namespace casualscreen
