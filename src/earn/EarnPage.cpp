#include "earn/EarnPage.h"

#include "app/AppLang.h"
#include "app/ButtonClick.h"
#include "earn/EarnPageTags.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

using namespace qe;

namespace {

// The owner of the process-wide settling timer.
int settleTarget = 0;

// A notice over a page: its text or picture and an OK button that closes it.
class EarnNotice : public CasualPopup {
public:
    static EarnNotice* create(const std::string& text, const std::string& picture) {
        return createPanel<EarnNotice>(text, picture);
    }
    bool setup(const std::string& text, const std::string& picture) {
        if (!initPopup("earn/notice.json", 120)) return false;
        setTag(earn_scene_tags::kNotice);
        setWidgetText(notice_tags::kText, text);
        if (ui::Widget* t = widget(notice_tags::kText)) t->setVisible(!text.empty());
        auto* image = dynamic_cast<ui::ImageView*>(widget(notice_tags::kPicture));
        if (image) {
            if (!picture.empty()) image->loadTexture(picture);
            image->setVisible(!picture.empty());
        }
        wireButton(notice_tags::kOk, [this] { close(); });
        return true;
    }
};

}  // namespace

Scene* EarnPage::makeScene(int sceneTag) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    scene->setTag(sceneTag);
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    if (auto* bg = Sprite::create("startui/bk.jpg")) {
        bg->setPosition(vo + Vec2{vs.width / 2, vs.height / 2});
        scene->addChild(bg, 0);
    }
    return scene;
}

bool EarnPage::pushInScene(EarnPage* page, int sceneTag) {
    Scene* scene = page ? makeScene(sceneTag) : nullptr;
    if (!scene) return false;
    Director* director = Director::getInstance();
    scene->addChild(page, 1, earn_scene_tags::kPage);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [page](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code) && !page->isFinished()) page->onBackKey();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, page);
    director->pushScene(scene);
    return true;
}

ui::Button* EarnPage::addOpenButton(Node* parent, const Vec2& position, int z, const std::string& picture,
                                    const char* name, std::function<void()> open) {
    if (!parent) return nullptr;
    auto* button = ui::Button::create(picture, picture);
    if (!button) return nullptr;
    button->setPressedActionEnabled(true);
    button->setName(name);
    button->setPosition(position);
    onClick(button, std::move(open));
    parent->addChild(button, z);
    return button;
}

void EarnPage::onBackKey() {
    for (int tag : {earn_scene_tags::kNotice, earn_scene_tags::kInputBox}) {
        if (auto* front = dynamic_cast<CasualPopup*>(getChildByTag(tag)); front && !front->isFinished()) {
            front->close();
            return;
        }
    }
    leave();
}

void EarnPage::leave() {
    if (isFinished()) return;
    // What the server answers after this (it may already have counted it: a spent gift code,
    // seen referrals) is applied by the process's settling timer; the page only stops showing it.
    show_ = nullptr;
    call_.abandon();
    close();
    Director::getInstance()->popScene();
}

void EarnPage::startSettling() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled("earnSettleLeft", &settleTarget)) return;
    scheduler->schedule([](float) { earn::ServerCall::settleLeft(); }, &settleTarget, 0.1f, false, "earnSettleLeft");
}

bool EarnPage::ask(std::function<int()> call, std::function<void(int)> apply, std::function<void()> show) {
    startSettling();
    if (!call_.start(std::move(call), std::move(apply))) return false;
    show_ = std::move(show);
    showWaiting(true);
    scheduleUpdate();
    return true;
}

void EarnPage::update(float) {
    int code = 0;
    if (!call_.poll(code)) return;  // poll has applied the answer
    unscheduleUpdate();
    showWaiting(false);
    std::function<void()> show = std::move(show_);
    show_ = nullptr;
    if (show) show();
}

void EarnPage::showWaiting(bool waiting) {
    if (Node* old = getChildByTag(earn_scene_tags::kWaiting)) old->removeFromParent();
    if (!waiting) return;
    Director* director = Director::getInstance();
    Label* label = Label::createWithSystemFont(Ln_Earn_Waiting, "", 30);
    if (!label) return;
    label->setName("lab_waiting");
    label->setTextColor(Color4B{255, 255, 255, 255});
    const Size vs = director->getVisibleSize();
    label->setPosition(director->getVisibleOrigin() + Vec2{vs.width / 2, vs.height * 0.2f});
    addChild(label, 15, earn_scene_tags::kWaiting);
}

void EarnPage::showTextNotice(const std::string& text) { showNotice(text, ""); }

void EarnPage::showPictureNotice(const std::string& picture) { showNotice("", picture); }

void EarnPage::showNotice(const std::string& text, const std::string& picture) {
    if (Node* old = getChildByTag(earn_scene_tags::kNotice)) old->removeFromParent();
    if (auto* notice = EarnNotice::create(text, picture)) addChild(notice, 20, earn_scene_tags::kNotice);
}

void EarnPage::setVisibleTag(int tag, bool visible) {
    if (ui::Widget* w = widget(tag)) w->setVisible(visible);
}
