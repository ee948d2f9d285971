#include "games/common/CasualPopup.h"

#include "common/ScreenServices.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

using namespace qe;

bool CasualPopup::initPopup(const std::string& layout, uint8_t dim) {
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    if (!LayerColor::initWithColor(Color4B{0, 0, 0, dim}, vs.width, vs.height)) return false;
    setPosition(vo);
    root_ = ui::LayoutReader::createFromFile(layout);
    if (!root_) {
        QE_LOGE("popup layout missing, %s", layout.c_str());
        return false;
    }
    root_->setPosition(Vec2{vs.width / 2 - 360.f, (vs.height - 1280.f) / 2});
    addChild(root_, 0);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

ui::Widget* CasualPopup::widget(int tag) const { return root_ ? ui::Helper::seekWidgetByTag(root_, tag) : nullptr; }

void CasualPopup::wireButton(int tag, std::function<void()> action) {
    ui::Widget* w = widget(tag);
    if (!w) {
        QE_LOGW("popup button %d missing", tag);
        return;
    }
    w->setTouchEnabled(true);
    w->addTouchEventListener([this, action = std::move(action)](Ref*, ui::Widget::TouchEventType type) {
        if (finished_) return;
        if (type == ui::Widget::TouchEventType::BEGAN) screenServices().playButtonSound();
        if (type == ui::Widget::TouchEventType::ENDED) action();
    });
}

void CasualPopup::setWidgetText(int tag, const std::string& text) {
    ui::Widget* w = widget(tag);
    if (auto* t = dynamic_cast<ui::Text*>(w)) t->setString(text);
    else if (auto* a = dynamic_cast<ui::TextAtlas*>(w)) a->setString(text);
    else if (auto* b = dynamic_cast<ui::Button*>(w)) b->setTitleText(text);
}

void CasualPopup::finish(int code) {
    if (finished_) return;
    finished_ = true;
    // Keep the popup alive through the callback even when the game removes or replaces it.
    retain();
    if (callback_) callback_(this, code);
    removeFromParentLater();
    release();
}

void CasualPopup::close() {
    if (finished_) return;
    finished_ = true;
    removeFromParentLater();
}

bool casualPopupOpen(const Node* layer) {
    if (!layer) return false;
    auto openIn = [](const Node* parent) {
        for (Node* child : parent->getChildren())
            if (auto* popup = dynamic_cast<CasualPopup*>(child); popup && !popup->isFinished()) return true;
        return false;
    };
    const Scene* scene = layer->getScene();
    return openIn(layer) || (scene && openIn(scene));
}
