#include "challenge/SetUpLayer.h"

#include "chess_ui/PlayUIWs.h"
#include "engine/action/ActionInterval.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "search/SearchState.h"

using namespace qe;

namespace {
const char* kLevelPictures[8] = {"",
                                 "setup/sellevel/ccml.png",
                                 "setup/sellevel/dtrs.png",
                                 "setup/sellevel/rhcq.png",
                                 "setup/sellevel/csrh.png",
                                 "setup/sellevel/asqx.png",
                                 "setup/sellevel/dfzj.png",
                                 "setup/sellevel/trhy.png"};
// Level buttons: tag -> level.
constexpr int kLevelButtons[][2] = {{90, 1}, {88, 2}, {95, 3}, {94, 4}, {93, 5}, {92, 6}, {91, 7}};

void showPicture(ui::Widget* w, const char* file) {
    if (auto* b = dynamic_cast<ui::Button*>(w)) b->loadTextures(file, file, file);
}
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
    auto fadeIn = [this](int tag) {
        if (ui::Widget* panel = widget(tag)) {
            panel->setVisible(true);
            panel->setOpacity(0);
            panel->runAction(FadeIn::create(2.0f));
        }
    };
    wireButton(98, [this] { toggleSide(true); });
    wireButton(81, [this] { toggleSide(false); });
    wireButton(83, [this] { close(); });
    wireButton(85, [fadeIn] { fadeIn(107); });
    wireButton(86, [fadeIn] { fadeIn(87); });
    wireButton(122, [this] {
        if (ui::Widget* p = widget(87)) p->setVisible(false);
    });
    wireButton(123, [this] {
        if (ui::Widget* p = widget(107)) p->setVisible(false);
    });
    for (const auto& [tag, lv] : kLevelButtons) {
        int chosen = lv;
        wireButton(tag, [this, chosen] { chooseLevel(chosen); });
    }
    showSides();
    if (level >= 1 && level <= 7) showPicture(widget(86), kLevelPictures[level]);
    if (ui::Widget* p = widget(87)) p->setVisible(false);
    if (ui::Widget* p = widget(107)) p->setVisible(false);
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
    if (newLevel < 1 || newLevel > 7) return;
    level = newLevel;
    showPicture(widget(86), kLevelPictures[level]);
    if (play) play->setLoadTextureForModel(level);
    if (ui::Widget* p = widget(87)) p->setVisible(false);
}

void SetUpLayer::showSides() {
    showPicture(widget(98), redKind == 1 ? "setup/player.png" : "setup/ai.png");
    showPicture(widget(81), blackKind == 1 ? "setup/player.png" : "setup/ai.png");
}

void SetUpLayer::onExit() {
    BaseModelLayer::onExit();
    if (handedOver || !play || play->isLeaving()) return;
    handedOver = true;
    play->isLevelChange(level);
    play->isRoleChange(redKind, blackKind);
}
