#include "challenge/BaseModelLayer.h"

#include "app/ButtonClick.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/TextureCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

using namespace qe;

bool BaseModelLayer::initBase(const std::string& layout, Node* opening, int m) {
    if (!Layer::init()) return false;
    root = ui::LayoutReader::createFromFile(layout);
    if (!root) {
        QE_LOGE("panel layout missing, %s", layout.c_str());
        return false;
    }
    addChild(root, 0, 1);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(FadeIn::create(2.0f));
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    // The front-most panel hears the key first; once closing, a panel lets it pass to the next.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        if (!isBackKey(code)) return;
        if (closing || !isVisible()) return;
        if (onBackKey()) event->stopPropagation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    openingLayer = opening;
    model = m;
    return initPanel(root);
}

void BaseModelLayer::loadFreshPicture(ui::ImageView* view, const std::string& file) {
    if (!view) return;
    SpriteFrameCache::getInstance()->removeSpriteFrameByName(file);
    Director::getInstance()->getTextureCache()->removeTextureForKey(file);
    view->loadTexture(file);
}

ui::Widget* BaseModelLayer::widget(int tag) const { return root ? ui::Helper::seekWidgetByTag(root, tag) : nullptr; }

void BaseModelLayer::wireButton(int tag, std::function<void()> action) {
    ui::Widget* w = widget(tag);
    if (!w) {
        QE_LOGW("panel button %d missing", tag);
        return;
    }
    w->setTouchEnabled(true);
    onClick(w, std::move(action));
}

bool BaseModelLayer::onBackKey() {
    if (!closesOnBack) return false;
    closeNextFrame();
    return true;
}

void BaseModelLayer::close() {
    closing = true;
    // close() usually runs inside one of the panel's own button callbacks.
    removeFromParentLater();
}

void BaseModelLayer::closeNextFrame() {
    closing = true;
    scheduleOnce([this](float) { close(); }, 0.f, "close");
}
