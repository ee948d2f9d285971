#pragma once
// The item catalogue of the star-popping game (also the price and use-limit rules the other
// casual games follow) and the item texts in the five application languages.
#include <string>

struct GAME_ITEM {
    std::string id;  // also the analytics label of a purchase
    std::string name;
    std::string info;
    std::string memo;
    int basePrice = 0;
    int priceStep = 0;  // kDoublingPrice: each purchase doubles the price
    std::string icon;   // empty for items without a picture

    static constexpr int kDoublingPrice = -2;
};

// Filled by initGameItemLangDict; the ids, prices and icons hold from the start.
extern GAME_ITEM GAME_ITEM_MAGICCOLOR;
extern GAME_ITEM GAME_ITEM_LUCKY;
extern GAME_ITEM GAME_ITEM_REFRESH;
extern GAME_ITEM GAME_ITEM_UNDO;
extern GAME_ITEM GAME_ITEM_BREAK;
extern GAME_ITEM GAME_ITEM_RETRY;

extern const char* Ln_MagicClolrName;
extern const char* Ln_MagicClolrInfo;
extern const char* Ln_LuckyName;
extern const char* Ln_LuckyInfo;
extern const char* Ln_RefreshBlockName;
extern const char* Ln_RefreshBlockInfo;
extern const char* Ln_UndoName;
extern const char* Ln_UndoInfo;
extern const char* Ln_HammerName;
extern const char* Ln_HammerInfo;
extern const char* Ln_RetryName;
extern const char* Ln_RetryInfo;
extern const char* Ln_GameItemMemo;

// The price of the k-th purchase (k from 0): basePrice x 2^k for a doubling price (computed in
// floating point and truncated), else basePrice + priceStep x k.
int GetItemPrice(GAME_ITEM item, int k);

// Whether one more use is allowed: used < limit. Screens call CheckGameItemUse
// (games/common/GameItemUse.h), which also shows the refusal toast.
inline bool gameItemUseAllowed(int used, int limit) { return used < limit; }
// A refused use shows the "can't use more" toast, except for the revive, whose popup is simply
// not offered.
bool gameItemRefusalToast(const GAME_ITEM& item);

// Picks the item texts by the application language code (1 simplified Chinese, 2 traditional
// Chinese, 3 Japanese, 4 or 5 Spanish, anything else English) and fills the six rows.
void initGameItemLangDict(int languageCode);
// The same for the host's language code; called once at start after the general language table.
void initGameItemLangDict();
