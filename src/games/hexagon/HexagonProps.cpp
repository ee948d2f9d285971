#include "games/hexagon/HexagonProps.h"

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "engine/scene/Node.h"
#include "games/common/GameItemUI.h"
#include "games/hall/logic/GameItem.h"
#include "host/Language.h"

namespace hexagonprops {

namespace {

constexpr int kPrice = 100;

struct PropText {
    const char* id;
    const char* zh;
    const char* en;
    int code;
};

const PropText& textOf(Prop prop) {
    static const PropText texts[] = {
        {"HexReset", "重新生成三个备选方块,\r\n本次刷新将消耗100金币。",
         "Refresh three blocks,\r\nIt will cost 100 golds.", 2},
        {"HexAddCell", "在点击区域增加一个方块,本次使用需要100金币",
         "Use increases block prop in the clickable area to add a block, the use requires 100 gold coins", 3},
        {"HexDelCell", "清除点击区域的一个方块,本次使用需要100金币",
         "Use hammer prop in the clickable area to clear a block, the use requires 100 gold coins", 4},
    };
    return texts[prop == Prop::Refresh ? 0 : prop == Prop::AddCell ? 1 : 2];
}

}  // namespace

void open(qe::Node* layer, Prop prop, std::function<void(qe::Node*, int)> answer) {
    if (!layer) return;
    auto* dialog = dynamic_cast<GameItemUI*>(layer->getChildByName("HexPropDialog"));
    if (!dialog) {
        dialog = GameItemUI::getInstance(layer);
        if (!dialog) return;
        dialog->setName("HexPropDialog");
    }
    const PropText& t = textOf(prop);
    GAME_ITEM item;
    item.id = t.id;
    item.info = host::isChineseLanguage() ? t.zh : t.en;
    item.memo = Ln_GameItemMemo ? Ln_GameItemMemo : "";
    item.basePrice = kPrice;
    const int code = t.code;
    dialog->showGameItem(item, PUB_strformat(Ln_ItemPrice ? Ln_ItemPrice : "%d", kPrice),
                         [answer, code] { answer(nullptr, code); });
}

}  // namespace hexagonprops
