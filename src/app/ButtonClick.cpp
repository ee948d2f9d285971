#include "app/ButtonClick.h"

#include "app/SoundManager.h"
#include "engine/ui/Widget.h"

void onClick(qe::ui::Widget* button, std::function<void()> action, std::function<void()> onPress) {
    if (!button) return;
    button->addTouchEventListener(
        [action = std::move(action), onPress = std::move(onPress)](qe::Ref*, qe::ui::Widget::TouchEventType type) {
            if (type == qe::ui::Widget::TouchEventType::BEGAN) {
                SoundManager::getInstance()->playEffectBtn1();
                if (onPress) onPress();
            } else if (type == qe::ui::Widget::TouchEventType::ENDED) {
                if (action) action();
            }
        });
}
