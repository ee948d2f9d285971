#include "challenge/HelpAndShare.h"

#include <algorithm>

#include "app/AppLang.h"
#include "app/StartUI.h"
#include "challenge/SharePageTags.h"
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
namespace tags = sharepage_tags;

namespace {
constexpr const char* kBoardShot = "share.jpg";
constexpr const char* kFramedShot = "shareRes.jpg";

std::string writable(const char* name) { return FileUtils::getInstance().getWritablePath() + name; }

void shareFramedShot(int platform) {
    kestrin::common::shareImageByPlat(platform, writable(kFramedShot), Ln_Share_Content, StartUI::shareResultHandler());
}
}  // namespace

bool HelpAndShare::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool HelpAndShare::initPanel(ui::Widget* r) {
    closesOnBack = true;
    if (!play) return false;
    KestrinAd::hideBanner();
    // The board alone, then (next frame) the board framed by the share page.
    r->setVisible(false);
    if (play && play->getFullScrennSprt()) play->getFullScrennSprt()->setVisible(false);
    // The board itself: its own rectangle on the screen (banner offset included), so both back
    // ranks are whole and no bar of the screen comes along.
    Size board = play->getBoardSize();
    Vec2 corner = play->getBoardPos() - Vec2{board.width / 2, board.height / 2};
    Director::getInstance()->captureRegion(kBoardShot, Rect{corner, board});
    if (play && play->getFullScrennSprt()) play->getFullScrennSprt()->setVisible(true);
    r->setVisible(true);
    for (int tag : {tags::kShareFirst, tags::kShareSecond})
        if (ui::Widget* b = widget(tag)) b->setVisible(false);
    scheduleOnce([this](float) { afterFirstShot(); }, 0.f, "shot2");
    wireButton(tags::kShareFirst, [this] {
        shareFramedShot(22);
        closeNextFrame();
    });
    wireButton(tags::kShareSecond, [this] {
        shareFramedShot(23);
        closeNextFrame();
    });
    wireButton(tags::kClose, [this] { closeNextFrame(); });
    return true;
}

void HelpAndShare::afterFirstShot() {
    ui::Widget* boardPanel = widget(tags::kBoardPanel);
    if (auto* pic = dynamic_cast<ui::ImageView*>(
            ui::Helper::seekWidgetByTag(boardPanel ? boardPanel : root, tags::kBoardPicture))) {
        loadFreshPicture(pic, writable(kBoardShot));
        // The board is 720 x 823; its box on the page is taller and narrower: the picture keeps
        // the board's shape, as large as the box allows, rather than squeezing round pieces flat.
        const Size box = pic->getContentSize();
        const Size shot = play->getBoardSize();
        const float k = std::min(box.width / shot.width, box.height / shot.height);
        pic->ignoreContentAdaptWithSize(false);
        pic->setContentSize(Size{shot.width * k, shot.height * k});
    }
    ui::Widget* bannerPanel = widget(tags::kBannerPanel);
    if (auto* pic = dynamic_cast<ui::ImageView*>(
            ui::Helper::seekWidgetByTag(bannerPanel ? bannerPanel : root, tags::kBannerPicture)))
        pic->loadTexture("menu/baidu.png");
    // The page is still fading in: shown whole for the picture (and from now on), or the framed
    // picture would hold the bare play screen.
    root->stopAllActions();
    root->setOpacity(255);
    Director::getInstance()->captureRegion(
        kFramedShot, Rect{play->getOffsetPos() + Vec2{0.f, 130.f}, play->getBoardSize() + Size{0.f, 308.f}});
    for (int tag : {tags::kShareFirst, tags::kShareSecond}) {
        if (ui::Widget* b = widget(tag)) {
            b->setVisible(true);
            b->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f), DelayTime::create(0.5f))));
        }
    }
}

void HelpAndShare::onExit() {
    BaseModelLayer::onExit();
    KestrinAd::showBanner(1);
    auto* cache = Director::getInstance()->getTextureCache();
    for (const char* shot : {kBoardShot, kFramedShot}) cache->removeTextureForKey(writable(shot));
}
