#pragma once
// The follow-account scene: the follow page of the remote parameters (ns_common::ComWeixin, the
// account's name and picture) with a copy button for the account name it shows and a return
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
    // The same button kept in step with the offer while `parent` lives: it appears as soon as the
    // server's flag arrives (in the start that fetched it) and goes when a gift code hides the
    // page. Checked now, on every return to the parent and every second.
    static void keepWeixinBtn(qe::Node* parent, const qe::Vec2& position, int z, const std::string& picture);
    static void syncWeixinBtn(qe::Node* parent, const qe::Vec2& position, int z, const std::string& picture);
    // Pushes the scene; the first visit ever also sends the "wechat_gift" event.
    static bool open();
};
