#pragma once
// The follow-account scene: the follow page of the remote parameters (ns_common::ComWeixin, the
// account's name and picture) with a copy button for the built-in account name and a return
// button; and the button that opens it from the start menu, the chess result panel and the
// casual games' panels.
#include <string>

#include "engine/core/Geometry.h"

namespace qe {
class Node;
namespace ui {
class Button;
}
}  // namespace qe

class ComWeixinScene {
public:
    // The button with `picture` at `position` in `parent` (z order `z`), or null where the page is
    // not offered (see earn::isFollowButtonShown). `flag` has no effect.
    static qe::ui::Button* createWeixinBtn(qe::Node* parent, const qe::Vec2& position, int z, int flag,
                                           const std::string& picture);
    // Pushes the scene; the first visit ever also sends the "wechat_gift" event.
    static bool open();
};
