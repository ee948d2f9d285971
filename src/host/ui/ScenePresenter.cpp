#include "host/ui/ScenePresenter.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/Language.h"

namespace host {
namespace {

constexpr int kOverlayZ = 100000;

void onMainThread(std::function<void()> fn) {
    qe::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

// A centred label one line long, wrapped at `maxWidth` only when it is longer (0: never).
qe::Label* makeLabel(const std::string& text, float size, float maxWidth) {
    qe::Label* l =
        qe::Label::createWithTTF(text, qe::Label::kDefaultFont, size, qe::Size::ZERO, qe::TextHAlignment::CENTER);
    if (!l) return nullptr;
    l->updateContent();
    if (maxWidth > 0 && l->getContentSize().width > maxWidth) {
        l->setDimensions(maxWidth, 0);
        l->updateContent();
    }
    return l;
}

// A rounded-off panel: a translucent box of `w` x `h` centred at `centre`, holding children
// placed in its own coordinates.
qe::LayerColor* makePanel(float w, float h, const qe::Vec2& centre, uint8_t alpha) {
    qe::LayerColor* panel = qe::LayerColor::create(qe::Color4B(32, 32, 32, alpha), w, h);
    if (panel) panel->setPosition(centre.x - w / 2, centre.y - h / 2);
    return panel;
}

// A full-screen layer that dims the scene and takes every touch while it is open; a tap
// (touch end) anywhere runs onTap with the design point.
qe::LayerColor* makeModalLayer(const char* name, std::function<void(const qe::Vec2& at)> onTap) {
    auto* director = qe::Director::getInstance();
    qe::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    if (qe::Node* old = scene->getChildByName(name)) old->removeFromParent();
    qe::Size vis = director->getVisibleSize();
    qe::Vec2 org = director->getVisibleOrigin();
    qe::LayerColor* dim = qe::LayerColor::create(qe::Color4B(0, 0, 0, 150), vis.width, vis.height);
    if (!dim) return nullptr;
    dim->setPosition(org);
    auto* listener = qe::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](qe::Touch*, qe::Event*) { return true; };
    listener->onTouchEnded = [onTap](qe::Touch* t, qe::Event*) { onTap(t->getLocation()); };
    dim->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, dim);
    scene->addChild(dim, kOverlayZ + 1, name);
    return dim;
}

}  // namespace

void ScenePresenter::setClipboardText(const std::string& text) {
    onMainThread([text] {
        if (qe::Backend* backend = qe::Director::getInstance()->getBackend()) backend->setClipboardText(text);
    });
}

void ScenePresenter::showToast(const std::string& text) {
    onMainThread([text] {
        auto* director = qe::Director::getInstance();
        qe::Scene* scene = director->getRunningScene();
        if (!scene) return;
        if (qe::Node* old = scene->getChildByName(kToastNodeName)) old->removeFromParent();
        qe::Size vis = director->getVisibleSize();
        qe::Vec2 org = director->getVisibleOrigin();
        qe::Label* label = makeLabel(text, 28, std::min(600.f, vis.width - 80));
        if (!label) return;
        qe::Size ls = label->getContentSize();
        float w = ls.width + 48, h = ls.height + 32;
        qe::Node* toast = qe::Node::create();
        toast->setCascadeOpacityEnabled(true);
        qe::LayerColor* box = makePanel(w, h, qe::Vec2(0, 0), 200);
        if (box) toast->addChild(box);
        label->setAnchorPoint(qe::Vec2(0.5f, 0.5f));
        label->setPosition(0, 0);
        label->setName(kToastTextName);
        toast->addChild(label, 1);
        toast->setPosition(org.x + vis.width / 2, org.y + vis.height * 0.2f);
        scene->addChild(toast, kOverlayZ, kToastNodeName);
        toast->runAction(qe::Sequence::create(qe::DelayTime::create(kToastSeconds), qe::FadeOut::create(0.3f),
                                              qe::RemoveSelf::create()));
    });
}

void ScenePresenter::showDialog(const std::string& title, const std::string& text) {
    onMainThread([title, text] {
        // The dialog is the tap handler's own layer: a weak hold by name avoids a cycle.
        qe::LayerColor* dim = makeModalLayer(kDialogNodeName, [](const qe::Vec2&) {
            qe::Scene* scene = qe::Director::getInstance()->getRunningScene();
            if (qe::Node* d = scene ? scene->getChildByName(kDialogNodeName) : nullptr) {
                d->removeFromParent();
            }
        });
        if (!dim) return;
        qe::Size vis = dim->getContentSize();
        qe::Label* t = makeLabel(title, 32, 560);
        qe::Label* body = makeLabel(text, 26, 560);
        qe::Label* ok = makeLabel("OK", 28, 0);
        if (!t || !body || !ok) return;
        float h = t->getContentSize().height + body->getContentSize().height + ok->getContentSize().height + 96;
        qe::LayerColor* panel = makePanel(620, h, qe::Vec2(vis.width / 2, vis.height / 2), 235);
        if (!panel) return;
        t->setName(kDialogTitleName);
        body->setName(kDialogTextName);
        float y = h - 24;
        for (qe::Label* l : {t, body, ok}) {
            l->setAnchorPoint(qe::Vec2(0.5f, 1.f));
            l->setPosition(310, y);
            y -= l->getContentSize().height + 24;
            panel->addChild(l);
        }
        dim->addChild(panel);
    });
}

void ScenePresenter::showExitGame() {
    onMainThread([] {
        bool zh = isChineseLanguage();
        qe::LayerColor* dim = makeModalLayer(kExitDialogNodeName, [](const qe::Vec2& at) {
            qe::Scene* scene = qe::Director::getInstance()->getRunningScene();
            qe::Node* d = scene ? scene->getChildByName(kExitDialogNodeName) : nullptr;
            if (!d) return;
            qe::Node* exitButton = d->findChildByName("exit");
            if (!exitButton || !exitButton->getParent()) return;
            // A finger-sized area around the word, not just its glyphs.
            qe::Rect area = exitButton->getBoundingBox();
            area = qe::Rect(area.origin.x - 40, area.origin.y - 30, area.size.width + 80, area.size.height + 60);
            if (area.containsPoint(exitButton->getParent()->convertToNodeSpace(at))) {
                qe::Director::getInstance()->end();
            } else {
                d->removeFromParent();
            }
        });
        if (!dim) return;
        // On the desktop the keyboard answers too: Escape (or the back key) cancels, Return
        // exits. The dialog hears the key first and keeps it from the screen beneath, which
        // would otherwise open the dialog again on the same back key.
        auto* keys = qe::EventListenerKeyboard::create();
        keys->onKeyReleased = [dim](qe::EventKeyboard::KeyCode code, qe::Event* event) {
            using Key = qe::EventKeyboard::KeyCode;
            if (code == Key::KEY_RETURN) {
                event->stopPropagation();
                qe::Director::getInstance()->end();
            } else if (qe::isBackKey(code)) {
                event->stopPropagation();
                dim->removeFromParentLater();
            }
        };
        dim->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, dim);
        qe::Size vis = dim->getContentSize();
        qe::LayerColor* panel = makePanel(560, 240, qe::Vec2(vis.width / 2, vis.height / 2), 235);
        qe::Label* question = makeLabel(zh ? "确定退出游戏吗？" : "Exit the game?", 30, 520);
        qe::Label* exitLabel = makeLabel(zh ? "退出" : "Exit", 30, 0);
        qe::Label* cancel = makeLabel(zh ? "取消" : "Cancel", 30, 0);
        if (!panel || !question || !exitLabel || !cancel) return;
        const struct {
            qe::Label* label;
            float x, y;
            const char* name;
        } items[] = {{question, 280, 160, "question"}, {exitLabel, 140, 60, "exit"}, {cancel, 420, 60, "cancel"}};
        for (const auto& it : items) {
            it.label->setAnchorPoint(qe::Vec2(0.5f, 0.5f));
            it.label->setPosition(it.x, it.y);
            it.label->setName(it.name);
            panel->addChild(it.label);
        }
        dim->addChild(panel);
    });
}

void connectHostToEngine() {
    setPresenter(std::make_shared<ScenePresenter>());
    setMainThreadPoster([](std::function<void()> work) { onMainThread(std::move(work)); });
    setAppTerminator([] { qe::Director::getInstance()->end(); });
    qe::Application::setLocaleProvider([] { return services()->getLocale(); });
}

}  // namespace host
