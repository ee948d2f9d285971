#pragma once
// The game-centre button: shown unless the remote parameters hide the game centre (version
// "0"); pressing it opens the game-centre popup over the button's parent.
#include "engine/core/Geometry.h"

namespace qe {
class Node;
namespace ui {
class Button;
}
}  // namespace qe

namespace ns_common {

class ComMoreGameBtnCreate {
public:
    static constexpr const char* kPicture = "moregame/btn_gamecentre.png";

    // Adds the button to `parent` at `position` with `zOrder` and `tag`; the popup opens with
    // `popupTag`, above the button. Returns the button (null when it cannot be made).
    static qe::ui::Button* create(qe::Node* parent, const qe::Vec2& position, int zOrder, int tag, int popupTag);
    // Opens the popup over `parent` (once: an open popup stays the only one).
    static void openPopup(qe::Node* parent, int zOrder, int popupTag);
};

}  // namespace ns_common
