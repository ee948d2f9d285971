#include "games/common/GameItemUI.h"

#include "common/PubUtil.h"
#include "common/ScreenServices.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace qe;

GameItemUI* GameItemUI::getInstance(Node* layer) {
    auto* dialog = new GameItemUI();
    if (!dialog->initDialog()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    dialog->setPosition(Vec2{0, 0});
    dialog->setVisible(false);
    if (layer) layer->addChild(dialog, kDepth);
    return dialog;
}

bool GameItemUI::initDialog() {
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    if (!LayerColor::initWithColor(Color4B{0, 0, 0, 192}, vs.width, vs.height)) return false;
    root_ = ui::LayoutReader::createFromFile(kLayout);
    if (!root_) {
        QE_LOGE("item dialog layout missing, %s", kLayout);
        return false;
    }
    root_->setPosition(Vec2{vs.width / 2 - 360.f, (vs.height - 1280.f) / 2});
    addChild(root_, 0);
    for (const char* hidden : {"txt_item_title", "img_item"})
        if (ui::Widget* w = find(hidden)) w->setVisible(false);
    auto wire = [this](const char* name, void (GameItemUI::*fn)()) {
        ui::Widget* w = find(name);
        if (!w) {
            QE_LOGW("item dialog widget %s missing", name);
            return;
        }
        w->setTouchEnabled(true);
        w->addTouchEventListener([this, fn](Ref*, ui::Widget::TouchEventType type) {
            if (!isVisible()) return;
            if (type == ui::Widget::TouchEventType::BEGAN) screenServices().playButtonSound();
            if (type == ui::Widget::TouchEventType::ENDED) (this->*fn)();
        });
    };
    wire("btn_ok", &GameItemUI::okCallBack);
    wire("btn_cancel", &GameItemUI::cancelCallback);
    wire("txt_item_memo", &GameItemUI::goldCallback);
    // While shown, nothing behind the dialog takes touches.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [this](Touch*, Event*) { return isVisible(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

ui::Widget* GameItemUI::find(const char* name) const {
    return root_ ? ui::Helper::seekWidgetByName(root_, name) : nullptr;
}

void GameItemUI::setText(const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<ui::Text*>(find(name))) t->setString(text);
}

void GameItemUI::showGameItem(const GAME_ITEM& item, const std::string& priceText, ConfirmFunc onConfirm) {
    setText("txt_item_info", item.info);
    setText("txt_item_memo", item.memo);
    setText("txt_item_price", priceText);
    setText("txt_user_gold", PUB_strformat("%d", ns_common::MyUserHelper::getInstance()->getTotalUserGold()));
    onConfirm_ = std::move(onConfirm);
    setVisible(true);
}

void GameItemUI::okCallBack() {
    // The confirm function may open another dialog; take it first.
    ConfirmFunc confirm = std::move(onConfirm_);
    onConfirm_ = nullptr;
    if (confirm) confirm();
    hiddenUI();
}

void GameItemUI::cancelCallback() { hiddenUI(); }

void GameItemUI::goldCallback() {
    UserHelper::showGoldGet();
    hiddenUI();
}

void GameItemUI::hiddenUI() { setVisible(false); }
