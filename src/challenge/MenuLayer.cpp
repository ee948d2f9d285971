#include "challenge/MenuLayer.h"

#include "app/AppLang.h"
#include "app/ButtonClick.h"
#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "challenge/MenuTags.h"
#include "challenge/MovesPage.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/action/ActionInstant.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

using namespace qe;
namespace tags = menu_tags;

namespace {
void showPicture(ui::Widget* w, const char* file) {
    if (auto* b = dynamic_cast<ui::Button*>(w)) b->loadTextures(file, file, file);
    else if (auto* i = dynamic_cast<ui::ImageView*>(w)) i->loadTexture(file);
}
}  // namespace

bool MenuLayer::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    redKind = layer->getRedChessRole()->getRoleKind();
    blackKind = layer->getBlkChessRole()->getRoleKind();
    return initBase(layout, layer, 0);
}

bool MenuLayer::initPanel(ui::Widget*) {
    wireButton(tags::kNewGame, [this] {
        closeNextFrame();
        play->replayGame();
    });
    wireButton(tags::kStartMenu, [this] {
        closeNextFrame();
        play->popStartUIScene();
    });
    wireButton(tags::kClose, [this] { close(); });
    wireButton(tags::kSwapSides, [this] { swapSides(); });
    wireButton(tags::kShare, [this] {
        ui::Widget* share = ui::LayoutReader::createFromFile("menu/menu_share.json");
        if (!share) return;
        addChild(share, 10, tags::kSharePanel);
        if (ui::Widget* closeBtn = ui::Helper::seekWidgetByTag(share, menu_share_tags::kClose)) {
            closeBtn->setTouchEnabled(true);
            onClick(closeBtn, [this] { close(); });
        }
        for (int tag : menu_share_tags::kPlatforms) {
            if (ui::Widget* b = ui::Helper::seekWidgetByTag(share, tag)) {
                b->setTouchEnabled(true);
                onClick(b, [] { StartUI::shareMyGame(Ln_Share_Content); });
            }
        }
    });
    wireButton(tags::kMoves, [this] {
        if (getChildByTag(tags::kMovesPage)) return;
        ui::Widget* page = MovesPage::create(MovesPage::recordOf(*play), [this] {
            // Removed on the next frame: the release that asked for it is still being delivered.
            if (Node* p = getChildByTag(tags::kMovesPage)) p->runAction(RemoveSelf::create());
        });
        if (page) addChild(page, 10, tags::kMovesPage);
    });
    wireButton(tags::kMusic, [this] {
        SoundManager* s = SoundManager::getInstance();
        if (s->getMusic()) {
            s->switchMusic(false);
            Audio::getInstance().pauseBackgroundMusic();
        } else {
            s->switchMusic(true);
            if (!Audio::getInstance().isBackgroundMusicPlaying()) {
                Audio::getInstance().resumeBackgroundMusic();
                if (!Audio::getInstance().isBackgroundMusicPlaying()) s->PlayDefaultBackGround();
            }
        }
        showSwitches();
    });
    wireButton(tags::kEffects, [this] {
        SoundManager* s = SoundManager::getInstance();
        s->switchEffect(!s->getEffect());
        showSwitches();
    });
    showSides();
    showSwitches();
    return true;
}

bool MenuLayer::onBackKey() {
    // The move list or the share page over the menu goes first, then the menu itself, as its
    // close button does (a swap of sides made meanwhile is handed over on closing).
    for (int tag : {tags::kMovesPage, tags::kSharePanel})
        if (Node* page = getChildByTag(tag)) {
            page->setTag(-1);
            page->runAction(RemoveSelf::create());
            return true;
        }
    closeNextFrame();
    return true;
}

void MenuLayer::swapSides() {
    if (redKind == 1) {
        redKind = 0;
        blackKind = blackKind == 1 ? 0 : 1;
    } else if (blackKind == 1) {
        blackKind = 0;
        redKind = redKind == 1 ? 0 : 1;
    }
    // Never leave both sides to the computer: the game would play itself with nobody to stop it.
    if (redKind == 0 && blackKind == 0) blackKind = 1;
    swapped = true;
    showSides();
}

void MenuLayer::showSides() {
    bool redHuman = redKind == 1;
    showPicture(widget(tags::kRedSide), redHuman ? "menu/selred.png" : "menu/unselred.png");
    showPicture(widget(tags::kBlackSide), redHuman ? "menu/unselblk.png" : "menu/selblk.png");
    showPicture(widget(tags::kSwapSides), redHuman ? "menu/left.png" : "menu/right.png");
}

void MenuLayer::showSwitches() {
    SoundManager* s = SoundManager::getInstance();
    showPicture(widget(tags::kMusic), s->getMusic() ? "menu/on.png" : "menu/off.png");
    showPicture(widget(tags::kEffects), s->getEffect() ? "menu/on.png" : "menu/off.png");
}

void MenuLayer::onExit() {
    BaseModelLayer::onExit();
    if (handedOver || play->isLeaving()) return;
    handedOver = true;
    if (swapped) {
        // isRoleChange stops what the old sides searched and lets the new side to move go on.
        play->isRoleChange(redKind, blackKind);
    } else {
        // Closed by its button, through the share page or any other way: the game goes on (a
        // search the menu stopped starts again; one still running is left alone).
        play->resumeTurn();
    }
}
