#include "challenge/SetUpLayer.h"

#include "challenge/SetUpTags.h"
#include "chess_ui/LevelPictures.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "search/LevelTable.h"
#include "search/SearchState.h"

using namespace qe;
namespace tags = setup_tags;

namespace {
constexpr const char* kLevelMarkerPicture = "setup/sellevel/sel.png";
// The marker sits right of its level's button, clear of the level's name.
constexpr float kMarkerGap = 40.f;

void showPicture(ui::Widget* w, const std::string& file) {
    if (auto* b = dynamic_cast<ui::Button*>(w)) b->loadTextures(file, file, file);
}

std::string levelButtonPicture(int level) { return levelPicture("setup/sellevel", level); }
}  // namespace

bool SetUpLayer::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    level = g_nLevel.load();
    if (layer) {
        redKind = layer->getRedChessRole()->getRoleKind();
        blackKind = layer->getBlkChessRole()->getRoleKind();
    }
    return initBase(layout, layer, 0);
}

bool SetUpLayer::initPanel(ui::Widget*) {
    closesOnBack = true;
    auto fadeIn = [this](int tag) {
        if (ui::Widget* panel = widget(tag)) {
            panel->setVisible(true);
            panel->setOpacity(0);
            panel->runAction(FadeIn::create(2.0f));
        }
    };
    wireButton(tags::kRedSide, [this] { toggleSide(true); });
    wireButton(tags::kBlackSide, [this] { toggleSide(false); });
    wireButton(tags::kClose, [this] { close(); });
    wireButton(tags::kOpenSides, [fadeIn] { fadeIn(tags::kSidePanel); });
    wireButton(tags::kOpenLevels, [fadeIn] { fadeIn(tags::kLevelPanel); });
    wireButton(tags::kHideLevels, [this] {
        if (ui::Widget* p = widget(tags::kLevelPanel)) p->setVisible(false);
        if (levelsOnly) closeNextFrame();
    });
    wireButton(tags::kHideSides, [this] {
        if (ui::Widget* p = widget(tags::kSidePanel)) p->setVisible(false);
    });
    for (int lv = MIN_LEVEL; lv <= MAX_LEVEL; ++lv)
        wireButton(tags::kLevelButtons[lv], [this, lv] { chooseLevel(lv); });
    showSides();
    if (isValidLevel(level)) showPicture(widget(tags::kOpenLevels), levelButtonPicture(level));
    markLevel();
    if (ui::Widget* p = widget(tags::kLevelPanel)) p->setVisible(false);
    if (ui::Widget* p = widget(tags::kSidePanel)) p->setVisible(false);
    return true;
}

bool SetUpLayer::toggleSide(bool red) {
    int& kind = red ? redKind : blackKind;
    int other = red ? blackKind : redKind;
    int next = kind == 1 ? 0 : 1;
    if (next == 0 && other == 0) return false;
    kind = next;
    showSides();
    return true;
}

void SetUpLayer::chooseLevel(int newLevel) {
    if (!isValidLevel(newLevel)) return;
    level = newLevel;
    showPicture(widget(tags::kOpenLevels), levelButtonPicture(level));
    markLevel();
    if (play) play->setLoadTextureForModel(level);
    if (ui::Widget* p = widget(tags::kLevelPanel)) p->setVisible(false);
    if (levelsOnly) closeNextFrame();
}

void SetUpLayer::openOnLevels() {
    levelsOnly = true;
    if (ui::Widget* body = widget(tags::kSetupBody)) body->setVisible(false);
    if (ui::Widget* list = widget(tags::kLevelPanel)) {
        list->setVisible(true);
        list->setOpacity(0);
        list->runAction(FadeIn::create(2.0f));
    }
}

void SetUpLayer::markLevel() {
    ui::Widget* panel = widget(tags::kLevelPanel);
    ui::Widget* button = isValidLevel(level) ? widget(tags::kLevelButtons[level]) : nullptr;
    if (!panel) return;
    Node* marker = panel->getChildByTag(tags::kLevelMarker);
    if (!marker) {
        marker = Sprite::create(kLevelMarkerPicture);
        panel->addChild(marker, 5, tags::kLevelMarker);
    }
    marker->setVisible(button != nullptr);
    if (!button) return;
    const float right = button->getPosition().x + button->getContentSize().width * (1.f - button->getAnchorPoint().x);
    marker->setPosition(right + kMarkerGap, button->getPosition().y);
}

void SetUpLayer::showSides() {
    showPicture(widget(tags::kRedSide), redKind == 1 ? "setup/player.png" : "setup/ai.png");
    showPicture(widget(tags::kBlackSide), blackKind == 1 ? "setup/player.png" : "setup/ai.png");
}

void SetUpLayer::onExit() {
    BaseModelLayer::onExit();
    if (handedOver || !play || play->isLeaving()) return;
    handedOver = true;
    play->isLevelChange(level);
    play->isRoleChange(redKind, blackKind);
}
