#pragma once
// How every button of the screens answers a touch: the press plays the button sound (and runs
// onPress, e.g. to drop a raised piece), the release runs the action.
#include <functional>

namespace qe::ui {
class Widget;
}

void onClick(qe::ui::Widget* button, std::function<void()> action, std::function<void()> onPress = {});
