#pragma once
// Analytics wrappers: the events every game screen reports, sent through the host's onEvent /
// onEventDuration. The label is the play layer's model name unless stated.
#include <string>

void Stat_GameStartTimes(const std::string& name);            // "starttimes"
void Stat_GameStartTimes_chanllege(const std::string& name);  // "starttimes_canju"
void Stat_GameStartTimes_darkChess(const std::string& name);  // "starttimes_darkChess"
void Stat_GameOverTimes(const std::string& name);             // "overtimes"
void Stat_GameOverTimes_chanllege(const std::string& name);   // "overtimes_canju"
void Stat_GameOverTimes_darkChess(const std::string& name);   // "overtimes_darkChess"
// The result events take the label as given (model name + "_win" / "_lose"), or build it
// from the model name and the outcome.
void Stat_GameOverTimes_win_lose(const std::string& label);  // "overtimes_win_lose"
void Stat_GameOverTimes_win_lose(const std::string& name, bool win);
void Stat_GameOverTimes_chanllege_win_lose(const std::string& label);  // "overtimes_canju_win_lose"
void Stat_GameOverTimes_chanllege_win_lose(const std::string& name, bool win);
void Stat_GameOverTimes_darkChess_win_lose(const std::string& label);  // "overtimes_darkchess_win_lose"
void Stat_GameOverTimes_darkChess_win_lose(const std::string& name, bool win);

// A play period: Stat_GameStartTime remembers the tick count; each stop sends the milliseconds
// since then as a duration and closes the period. A stop without an open period sends nothing.
void Stat_GameStartTime();
void Stat_GameStopTime(const std::string& name);            // "playtime"
void Stat_GameStopTime_canju(const std::string& name);      // "playtime_canju"
void Stat_GameStopTime_darkchess(const std::string& name);  // "playtime_darkchess"

void Stat_GameItemGet(const std::string& name);       // "ItemGet"
void Stat_GameItemUse(const std::string& name);       // "ItemUse"
void Stat_GameItemBuy(const std::string& name);       // "ItemBuy"
void Stat_GameItemUseTimes(const std::string& name);  // "buy_gameitem"

// "costgoldper_day" with total / count, only when count > 0.
void Stat_CostGoldPerByDay(int total, int count);
// "getgold_day" with the 40-gold bucket of the gain since the last report ("[80, 120)", or
// "3600+" from bucket 90 on); the total is then remembered in "Stat_LastGetGoldCount".
void Stat_GetGoldNumByDay(int gold);
// True at most once per calendar day ("Stat_LastDay"); the very first call only starts the count.
bool Stat_ByDay();

// The label Stat_GetGoldNumByDay sends for a gain (exposed for tests).
std::string Stat_GoldBucketLabel(int gain);
