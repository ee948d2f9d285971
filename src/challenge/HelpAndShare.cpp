#include "challenge/HelpAndShare.h"

#include "app/StartUI.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "host/Kestrin.h"

using namespace qe;

bool HelpAndShare::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool HelpAndShare::initPanel(ui::Widget* r) {
    if (!play) return false;
    KestrinAd::hideBanner();
    // The board alone, then (next frame) the board framed by the share page.
    r->setVisible(false);
    if (play && play->getFullScrennSprt()) play->getFullScrennSprt()->setVisible(false);
    Director::getInstance()->captureRegion("share.jpg",
                                           Rect{play->getOffsetPos() + Vec2{0.f, 86.f}, play->getBoardSize()});
    if (play && play->getFullScrennSprt()) play->getFullScrennSprt()->setVisible(true);
    r->setVisible(true);
    for (int tag : {16, 14})
        if (ui::Widget* b = widget(tag)) b->setVisible(false);
    scheduleOnce([this](float) { afterFirstShot(); }, 0.f, "shot2");
    wireButton(16, [this] {
        kestrin::common::shareImageByPlat(22, FileUtils::getInstance().getWritablePath() + "shareRes.jpg", "",
                                          StartUI::shareResultHandler());
        closeNextFrame();
    });
    wireButton(14, [this] {
        kestrin::common::shareImageByPlat(23, FileUtils::getInstance().getWritablePath() + "shareRes.jpg", "",
                                          StartUI::shareResultHandler());
        closeNextFrame();
    });
    wireButton(17, [this] { closeNextFrame(); });
    return true;
}

void HelpAndShare::afterFirstShot() {
    ui::Widget* panel4 = widget(4);
    if (auto* pic = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(panel4 ? panel4 : root, 19)))
        pic->loadTexture(FileUtils::getInstance().getWritablePath() + "share.jpg");
    ui::Widget* panel7 = widget(7);
    if (auto* pic = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(panel7 ? panel7 : root, 20)))
        pic->loadTexture("menu/baidu.png");
    Director::getInstance()->captureRegion(
        "shareRes.jpg", Rect{play->getOffsetPos() + Vec2{0.f, 130.f}, play->getBoardSize() + Size{0.f, 308.f}});
    for (int tag : {16, 14}) {
        if (ui::Widget* b = widget(tag)) {
            b->setVisible(true);
            b->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f),
                                                                DelayTime::create(0.5f))));
        }
    }
}

void HelpAndShare::onExit() {
    BaseModelLayer::onExit();
    KestrinAd::showBanner(1);
}
