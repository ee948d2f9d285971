// What every casual game shares: its popups and the revive offer's paid answer.
#include "challenge/BaseModelLayer.h"
#include "engine/scene/Node.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Widget.h"
#include "games/blocks/CFreePropPopup.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualPopup.h"
#include "games/common/CasualPopupTags.h"
#include "games/common/GameItemUI.h"
#include "tests/bot/Bot.h"

namespace bot {

// The result keeps draw order, so back() is the overlay drawn last, on top of the others.
// reviveActions and propConfirmActions depend on that order.
std::vector<qe::Node*> casualOverlays(qe::testing::Driver& driver) {
    std::vector<qe::Node*> out;
    for (qe::Node* n : driver.nodesInDrawOrder()) {
        if (!shown(n)) continue;
        if (auto* p = dynamic_cast<CasualPopup*>(n)) {
            // A finished popup can still be among the drawn nodes. Counting it would make a popup
            // that is already done look open.
            if (!p->isFinished()) out.push_back(n);
        } else if (dynamic_cast<GameItemUI*>(n) || dynamic_cast<CGuideUI*>(n) || dynamic_cast<BaseModelLayer*>(n)) {
            out.push_back(n);
        }
    }
    return out;
}

void reviveActions(Bot& bot, std::vector<Action>& out) {
    auto overlays = casualOverlays(bot.driver());
    // Only the topmost overlay is considered, so an offer under another popup adds no action.
    auto* offer = overlays.empty() ? nullptr : dynamic_cast<CPopAlive*>(overlays.back());
    if (!offer) return;
    qe::Node* priceNode = offer->widget(pop_alive_tags::kPrice);
    // A missing or unreadable price becomes -1, which the gold rule below reports as a price not
    // shown.
    const int price = Bot::number(qe::testing::Driver::textOf(priceNode).value_or("")).value_or(-1);
    const int gold = bot.host().gold();
    Action accept;
    accept.label = "revive offer: accept for " + std::to_string(price) + " with " + std::to_string(gold) + " gold";
    accept.kind = Action::Kind::Popup;
    accept.weight = 3;
    accept.run = [&bot] { bot.driver().tapWidget(qe::testing::NodeRef::ofTag(pop_alive_tags::kAccept)); };
    // The rule judges the change in gold after the tap, against the price and gold read before it.
    // With price 50 and gold 80, a delta of -50 passes once the offer has closed. With gold 30,
    // only a delta of 0 passes.
    accept.gold = [&bot, price, gold](int delta) -> std::string {
        const std::string game = bot.gameName();
        if (price < 0) return game + "-revive-price-not-shown";
        if (gold < price) return delta == 0 ? "" : game + "-revive-charged-without-gold";
        // Taken: the price goes and the offer closes.
        if (delta == -price && !openPopup<CPopAlive>(bot)) return "";
        return game + "-revive-price-differs";
    };
    out.push_back(accept);
}

qe::testing::NodeRef byName(const std::string& name) {
    qe::testing::NodeRef r;
    r.name = name;
    return r;
}

// Climbs from the button itself towards the root, and the nearest enclosing prop popup decides. A
// button with the same tag outside such a popup gives false.
bool propConfirmButton(const qe::Node* button) {
    for (const qe::Node* p = button; p; p = p->getParent())
        if (dynamic_cast<const CFreePropPopup*>(p)) return button->getTag() == free_prop_tags::kConfirm;
    return false;
}

// The price matters only when the popup is the refresh one; for the other popups a confirm must
// leave the gold unchanged.
void propConfirmActions(Bot& bot, int price, std::vector<Action>& out) {
    auto overlays = casualOverlays(bot.driver());
    auto* popup = overlays.empty() ? nullptr : dynamic_cast<CFreePropPopup*>(overlays.back());
    if (!popup) return;
    const bool refresh = dynamic_cast<CFreePropRefresh*>(popup) != nullptr;
    const int gold = bot.host().gold();
    Action a;
    a.label = std::string(refresh                              ? "new shapes"
                          : dynamic_cast<CFreeAddCell*>(popup) ? "add a cell"
                                                               : "remove a cell") +
              ": confirm with " + std::to_string(gold) + " gold";
    a.kind = Action::Kind::Prop;
    a.weight = 3;
    a.run = [&bot] { bot.driver().tapWidget(qe::testing::NodeRef::ofTag(free_prop_tags::kConfirm)); };
    const std::string game = bot.gameName();
    // The game name is captured by value, so the rule needs nothing from the bot when it runs. For
    // a refresh at price 30, gold 100 must change by -30, while gold 10 may stay as it is.
    a.gold = [refresh, gold, price, game](int delta) -> std::string {
        if (!refresh) return delta == 0 ? "" : game + "-prop-charged-on-open";
        if (delta == 0 && gold < price) return "";
        return delta == -price ? "" : game + "-new-shapes-price";
    };
    out.push_back(a);
}

void propButtonActions(Bot& bot, int refreshTag, int addTag, int removeTag, std::vector<Action>& out) {
    const std::pair<int, const char*> props[] = {
        {refreshTag, "new shapes"}, {addTag, "add a cell"}, {removeTag, "remove a cell"}};
    const std::string fault = bot.gameName() + "-prop-charged-on-open";
    for (const auto& [tag, what] : props) {
        Action a;
        a.label = std::string("prop button: ") + what;
        a.kind = Action::Kind::Prop;
        a.weight = 2;
        // The init capture copies the tag, because C++17 does not let a lambda capture a
        // structured binding directly.
        a.run = [&bot, tag = tag] { bot.driver().tapWidget(qe::testing::NodeRef::ofTag(tag)); };
        a.gold = [fault](int delta) { return delta == 0 ? std::string() : fault; };
        out.push_back(a);
    }
}

}  // namespace bot
