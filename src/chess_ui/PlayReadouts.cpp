#include "chess_ui/PlayReadouts.h"

#include "chess_ui/LevelPictures.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/logic/PlayClock.h"
#include "chess_ui/logic/PropAllowance.h"
#include "common/PubUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "search/LevelTable.h"

using namespace qe;
namespace tags = playui_tags;

namespace {

void setText(ui::Widget* root, int tag, const std::string& text) {
    if (auto* t = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root, tag))) t->setString(text);
}

}  // namespace

void PlayReadouts::showClock(const PlayClock& clock) const {
    setText(root, tags::kMinutesLabel, clock.minutesText());
    setText(root, tags::kSecondsLabel, clock.secondsText());
}

void PlayReadouts::showTurn(int side, bool computerTurn) const {
    if (auto* icon = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(root, tags::kTurnIcon)))
        icon->loadTexture(side == 1 ? "playui/blackj.png" : "playui/reds.png");
    for (int tag : {tags::kHintButton, tags::kUndoButton})
        if (ui::Widget* button = ui::Helper::seekWidgetByTag(root, tag))
            button->setColor(computerTurn ? Color3B(120, 120, 120) : Color3B(255, 255, 255));
}

void PlayReadouts::showProps(const PropAllowance& props) const {
    for (int tag : {tags::kHintCounter, tags::kUndoCounter})
        if (ui::Widget* w = ui::Helper::seekWidgetByTag(root, tag)) w->setVisible(!props.noLimit);
    setText(root, tags::kHintCount, PUB_strformat("%d", props.hintLimit));
    setText(root, tags::kUndoCount, PUB_strformat("%d", props.undoLimit));
}

void PlayReadouts::showLevel(int level) const {
    if (!isValidLevel(level)) return;
    ui::Widget* panel = ui::Helper::seekWidgetByTag(root, tags::kLevelPanel);
    if (!panel) return;
    const std::string label = levelPicture("playui/levellabel", level);
    if (auto* btn = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(panel, tags::kLevelButton)))
        btn->loadTextures(label, label, label);
}

void PlayReadouts::showLevelPanel(bool shown) const {
    if (ui::Widget* panel = ui::Helper::seekWidgetByTag(root, tags::kLevelPanel)) panel->setVisible(shown);
}
