#pragma once
// The item-use steps every casual game's items share, on top of the catalogue's rules
// (games/hall/logic/GameItem.h): the use-limit check with its toast and the payment with the
// not-enough-gold toast and the gold page.
#include "games/hall/logic/GameItem.h"

// True when used < limit; otherwise false, after the "can't use more" toast (none for the revive).
bool CheckGameItemUse(GAME_ITEM item, int used, int limit);
// Takes the item's price for its `usesThisLevel`-th purchase in the level. On refusal (not
// enough gold) shows Ln_NoGold, opens the gold page and returns false; nothing else changes.
bool payForGameItem(const GAME_ITEM& item, int usesThisLevel);
// The same for a given price.
bool payGold(int price);
