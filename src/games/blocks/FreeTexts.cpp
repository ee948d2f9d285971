#include "games/blocks/FreeTexts.h"

#include "host/Language.h"

namespace {

const FreeTexts kEnglish{
    "Refresh",
    "Refresh three blocks,\r\nIt will cost 100 golds.",
    "Increases block",
    "Use increases block prop in the clickable area to add a block, the use requires 100 gold coins, one can "
    "use up "
    "to 3 times",
    "Hammer",
    "Use hammer prop in the clickable area to clear a block, the use requires 100 gold coins, one can use up "
    "to 3 "
    "times",
    "Tap a free cell on the board to add a block there. Each use costs 100 gold coins.",
    "Tap a block on the board to clear it away. Each use costs 100 gold coins.",
    "Not Gold Enough",
};

const FreeTexts kChinese{
    "刷新方块",
    "重新生成三个备选方块,\r\n本次刷新将消耗100金币。",
    "增加方块",
    "在点击区域增加一个方块,本次使用需要100金币,一局最多可以使用3次",
    "锤子",
    "清除点击区域的一个方块,本次使用需要100金币,一局最多可以使用3次",
    "点击棋盘上的一个空位增加一个方块，每次使用需要100金币",
    "点击棋盘上的一个方块将它清除，每次使用需要100金币",
    "金币不足",
};

}  // namespace

const FreeTexts& freeTexts() {
    const int code = host::getCurrentLanguageEx();
    return code == 1 || code == 2 ? kChinese : kEnglish;
}
