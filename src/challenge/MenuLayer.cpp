#include "challenge/MenuLayer.h"

#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

using namespace qe;

namespace {
void showPicture(ui::Widget* w, const char* file) {
    if (auto* b = dynamic_cast<ui::Button*>(w))
        b->loadTextures(file, file, file);
    else if (auto* i = dynamic_cast<ui::ImageView*>(w))
        i->loadTexture(file);
}
}  // namespace

bool MenuLayer::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    redKind = layer->getRedChessRole()->getRoleKind();
    blackKind = layer->getBlkChessRole()->getRoleKind();
    return initBase(layout, layer, 0);
}

bool MenuLayer::initPanel(ui::Widget*) {
    wireButton(106, [this] {
        closeNextFrame();
        play->replayGame();
    });
    wireButton(100, [this] {
        closeNextFrame();
        play->popStartUIScene();
    });
    wireButton(98, [this] {
        resumeOnClose = true;
        close();
    });
    wireButton(264, [this] { swapSides(); });
    wireButton(104, [this] {
        ui::Widget* share = ui::LayoutReader::createFromFile("menu/menu_share.json");
        if (!share) return;
        addChild(share, 10, 2);
        if (ui::Widget* closeBtn = ui::Helper::seekWidgetByTag(share, 98)) {
            closeBtn->setTouchEnabled(true);
            closeBtn->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::BEGAN) SoundManager::getInstance()->playEffectBtn1();
                if (type != ui::Widget::TouchEventType::ENDED) return;
                resumeOnClose = true;
                close();
            });
        }
        for (int tag : {134, 136, 137, 138, 139}) {
            if (ui::Widget* b = ui::Helper::seekWidgetByTag(share, tag)) {
                b->setTouchEnabled(true);
                b->addTouchEventListener([](Ref*, ui::Widget::TouchEventType type) {
                    if (type == ui::Widget::TouchEventType::ENDED) StartUI::shareMyGame("");
                });
            }
        }
    });
    wireButton(102, [this] {
        SoundManager* s = SoundManager::getInstance();
        if (s->getMusic()) {
            s->setMusic(false);
            Audio::getInstance().pauseBackgroundMusic();
        } else {
            s->setMusic(true);
            if (!Audio::getInstance().isBackgroundMusicPlaying()) {
                Audio::getInstance().resumeBackgroundMusic();
                if (!Audio::getInstance().isBackgroundMusicPlaying()) s->PlayDefaultBackGround();
            }
        }
        s->flushBoolToXml();
        showSwitches();
    });
    wireButton(103, [this] {
        SoundManager* s = SoundManager::getInstance();
        s->setEffect(!s->getEffect());
        s->flushBoolToXml();
        showSwitches();
    });
    showSides();
    showSwitches();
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
    showPicture(widget(260), redHuman ? "menu/selred.png" : "menu/unselred.png");
    showPicture(widget(262), redHuman ? "menu/unselblk.png" : "menu/selblk.png");
    showPicture(widget(264), redHuman ? "menu/left.png" : "menu/right.png");
}

void MenuLayer::showSwitches() {
    SoundManager* s = SoundManager::getInstance();
    showPicture(widget(102), s->getMusic() ? "menu/on.png" : "menu/off.png");
    showPicture(widget(103), s->getEffect() ? "menu/on.png" : "menu/off.png");
}

void MenuLayer::onExit() {
    BaseModelLayer::onExit();
    if (handedOver || play->isLeaving()) return;
    handedOver = true;
    if (swapped) {
        play->setBtnDown(false);
        play->isRoleChange(redKind, blackKind);
    } else if (resumeOnClose) {
        play->setBtnDown(false);
        play->curRole()->movePiece();
    }
}
