#include "games/hall/logic/GameItem.h"

#include <cmath>

#include "host/Language.h"

namespace {

// One text in the five languages, in the order English, simplified Chinese, traditional
// Chinese, Japanese, Spanish.
struct ItemText {
    const char** slot;
    const char* text[5];
};

const ItemText kItemTexts[] = {
    {&Ln_MagicClolrName, {"Change Color", "变色", "變色", "色の変更", "Cambiar color"}},
    {&Ln_MagicClolrInfo,
     {"Note: Change the selected stars to the specified color. The prop can use 3 times in one round",
      "将所选的方块变换为指定的颜色.一局游戏内最多使用3次。", "將所選的方塊變換為指定的顏色.一局遊戲內最多使用3次",
      "指定された色に選択されたブロックを変更します。アイテムは、1つのゲームで3回を使用することができます",
      "Nota: Cambie los bloques seleccionados al color especificado. El artículo se puede utilizar 3 veces "
      "en un "
      "juego"}},
    {&Ln_LuckyName, {"Lucky", "好运", "好運", "グッドFurtune", "Good Furtune"}},
    {&Ln_LuckyInfo,
     {"Use the prop before the task and increase the stars by up to 5, the prop can use time in one round",
      "关卡开始消除前使用，增加数量最多的方块5个。一局游戏内最多使用3次。",
      "關卡開始消除前使用，增加數量最多的方塊5個。一局遊戲內最多使用3次。",
      "ゲームの開始前に使用するため、最大で5つのブロックを増やします。アイテムは、1つのゲームで3回を使用する"
      "ことができます",
      "Aumenta a 5 cuadras a lo sumo para el uso antes del inicio del juego. El artículo se puede utilizar 3 "
      "veces "
      "en un juego"}},
    {&Ln_RefreshBlockName, {"Refresh", "刷新方块", "刷新方塊", "リフレッシュ", "Actualizar Box"}},
    {&Ln_RefreshBlockInfo,
     {"Note: rearrange the blocks", "重新排列方块", "重新排列方塊", "ボックスの位置を再配置します",
      "Reordenar la Plaza"}},
    {&Ln_UndoName, {"Cancel", "悔步", "撤銷", "取り消します", "Deshacer"}},
    {&Ln_UndoInfo,
     {"Backspace, Back the game to the previous state, the prop can use 3 times in one round",
      "后退一步，游戏回到前一次操作时的状态，一局游戏内最多使用3次",
      "後退一步，遊戲回到前一次操作時的狀態，一局遊戲內最多使用3次",
      "前のステップに戻ります。アイテムは、1つのゲームで3回を使用することができます",
      "Volver al paso anterior. El artículo se puede utilizar 3 veces en un juego"}},
    {&Ln_HammerName, {"Hammer", "锤子", "錘子", "ハマー", "Martillo"}},
    {&Ln_HammerInfo,
     {"Clear away the block ,The prop can use 3 time in one round", "直接消除某个方块并得分，一局游戏内最多使用3次",
      "直接消除某個方塊並得分，一局遊戲內最多使用3次",
      "注：直接ブロックを削除し、スコアを取得。アイテムは、1つのゲームで3回を使用することができます",
      "Eliminar directamente el bloque y obtener puntuación. El artículo se puede utilizar 3 veces en un "
      "juego"}},
    {&Ln_RetryName, {"Retry", "重生", "重試", "リトライ", "Reintente"}},
    {&Ln_RetryInfo,
     {"You can challenge the latest level after retry the level failed", "说明：关卡挑战失败后，可以重新挑战最后一关",
      "關卡挑戰失敗後，可以重新挑戰最後一關", "あなたが失敗したときに挑戦最後のレベルを再試行してください",
      "Vuelva a intentar el último nivel cuando Desafío fallaste"}},
    {&Ln_GameItemMemo,
     {"PS: Sharing the APP and giving good rating to get free coins!(Click here for more details)",
      "分享游戏，给好评，赢取免费金币\r\n（查看详情）", "分享遊戲，給好評，贏取免費金幣\r\n（查看詳情）",
      "共有またはフリー金メダルを取得するためにコメント（詳しくはこちら）",
      "Compartir o comentario para obtener oros gratuitas (Haga clic aquí para más detalles)"}},
};

int columnForLanguage(int code) {
    switch (code) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 4:
        case 5: return 4;
        default: return 0;
    }
}

void fillRow(GAME_ITEM& item, const char* name, const char* info) {
    item.name = name;
    item.info = info;
    item.memo = Ln_GameItemMemo;
}

}  // namespace

const char* Ln_MagicClolrName = "Change Color";
const char* Ln_MagicClolrInfo = "";
const char* Ln_LuckyName = "Lucky";
const char* Ln_LuckyInfo = "";
const char* Ln_RefreshBlockName = "Refresh";
const char* Ln_RefreshBlockInfo = "";
const char* Ln_UndoName = "Cancel";
const char* Ln_UndoInfo = "";
const char* Ln_HammerName = "Hammer";
const char* Ln_HammerInfo = "";
const char* Ln_RetryName = "Retry";
const char* Ln_RetryInfo = "";
const char* Ln_GameItemMemo = "";

GAME_ITEM GAME_ITEM_MAGICCOLOR{"magiccolor", "", "", "", 20, GAME_ITEM::kDoublingPrice, "item_ico_magic.png"};
GAME_ITEM GAME_ITEM_LUCKY{"lucky", "", "", "", 50, GAME_ITEM::kDoublingPrice, "item_ico_lucky.png"};
GAME_ITEM GAME_ITEM_REFRESH{"refresh", "", "", "", 20, 20, "item_ico_refresh.png"};
GAME_ITEM GAME_ITEM_UNDO{"undo", "", "", "", 10, 0, "item_ico_undo.png"};
GAME_ITEM GAME_ITEM_BREAK{"dart", "", "", "", 10, 10, "item_ico_break.png"};
GAME_ITEM GAME_ITEM_RETRY{"retry", "", "", "", 100, 0, ""};

int GetItemPrice(GAME_ITEM item, int k) {
    if (item.priceStep == GAME_ITEM::kDoublingPrice) return int(double(item.basePrice) * std::pow(2.0, double(k)));
    return item.basePrice + item.priceStep * k;
}

bool gameItemRefusalToast(const GAME_ITEM& item) { return item.id != GAME_ITEM_RETRY.id; }

void initGameItemLangDict(int languageCode) {
    int column = columnForLanguage(languageCode);
    for (const ItemText& t : kItemTexts) *t.slot = t.text[column];
    fillRow(GAME_ITEM_MAGICCOLOR, Ln_MagicClolrName, Ln_MagicClolrInfo);
    fillRow(GAME_ITEM_LUCKY, Ln_LuckyName, Ln_LuckyInfo);
    fillRow(GAME_ITEM_REFRESH, Ln_RefreshBlockName, Ln_RefreshBlockInfo);
    fillRow(GAME_ITEM_UNDO, Ln_UndoName, Ln_UndoInfo);
    fillRow(GAME_ITEM_BREAK, Ln_HammerName, Ln_HammerInfo);
    fillRow(GAME_ITEM_RETRY, Ln_RetryName, Ln_RetryInfo);
}

void initGameItemLangDict() { initGameItemLangDict(host::getCurrentLanguageEx()); }
