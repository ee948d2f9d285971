#pragma once
// The general language table: text globals chosen once at start by the application language.

extern const char* Ln_GetScore_Hint;
extern const char* Ln_GameOver_Hint;
extern const char* Ln_StageStr;
extern const char* Ln_BestScoreStr;
extern const char* Ln_TargetScoreStr;
extern const char* Ln_CurrentScoreStr;
extern const char* Ln_ScoreTipStr;
extern const char* Ln_ScoreTipOneStr;  // the same for a single star (the hammer)
extern const char* Ln_SuccessStr;
extern const char* Ln_Surplus;
extern const char* Ln_SurplusOne;       // one star left
extern const char* Ln_SurplusNoReward;  // stars left, no bonus
extern const char* Ln_SurplusOneNoReward;
extern const char* Ln_GameOverStr;
extern const char* Ln_GameOverStr2;
extern const char* Ln_Reward;
extern const char* Ln_NoRecord;
extern const char* Ln_ItemFree;
extern const char* Ln_ItemPrice;
extern const char* Ln_RewardGold;
extern const char* Ln_NoRewardGold;
extern const char* Ln_NoGold;
// Said once when a game cannot be saved (full disk, read-only folder); the last good save stays.
extern const char* Ln_SaveFailed;
// The game-over panels' cue for a score that is the game's best.
extern const char* Ln_NewBest;
// The revive offer: its title, what the price buys (%d the price), the free revive by a share,
// and the rating button's label.
extern const char* Ln_AliveTitle;
extern const char* Ln_AliveBuy;
extern const char* Ln_AliveShare;
extern const char* Ln_AliveRate;
extern const char* Ln_ChangeColor;
extern const char* Ln_StartUse;
extern const char* Ln_CantUseOnStart;
extern const char* Ln_CantUseRepeat;
extern const char* Ln_UseLucky;
extern const char* Ln_CantUseLucky;
extern const char* Ln_BeyondTimes;
extern const char* Ln_NoDestroy;
extern const char* Ln_UserRanking;
extern const char* Ln_TotalRanking;
extern const char* Ln_MyName;
extern const char* Ln_MyRanking;
extern const char* Ln_MyScore;
extern const char* Ln_NameStr;
extern const char* Ln_RankingStr;
extern const char* Ln_ScoreStr;
extern const char* Ln_modifyStr;
extern const char* Ln_InputNewName;
extern const char* Ln_BeatCountStr;
extern const char* Ln_MaxNewName;
extern const char* Ln_EmptyNewName;
extern const char* Ln_Loading;
// The common ranking screen's texts, and what both ranking screens say when there is nothing to
// list: the server could not be reached, or nobody has a score under the key yet.
extern const char* Ln_Rank_Loading;
extern const char* Ln_Rank_EmptyNewName;
extern const char* Ln_Rank_MaxNewName;
extern const char* Ln_Rank_Offline;
extern const char* Ln_Rank_NoEntries;
extern const char* Ln_Rank_Retry;
// The reward pages: a request under way, a server that cannot be reached, a copied text, a
// referee text that is not a number, the follow account that could not be loaded.
extern const char* Ln_Earn_Waiting;
extern const char* Ln_Earn_Offline;
extern const char* Ln_Earn_Copied;
extern const char* Ln_Earn_RefereeNotNumber;
extern const char* Ln_Earn_FollowFailed;
extern const char* Ln_Earn_GoldHeld;
extern const char* Ln_Earn_NothingToCollect;
// A paid coin-game spin's result: the win and the price.
extern const char* Ln_Coin_WonPaid;
extern const char* Ln_ResetControllerTitle;
extern const char* Ln_ResetControllerContent;
extern const char* Ln_AddCellTitle;
extern const char* Ln_AddCellContent;
extern const char* Ln_DelCellTitle;
extern const char* Ln_DelCellContent;
extern const char* Ln_language;
extern const char* Ln_Share_Content;
extern const char* Ln_Share_Url;
extern const char* Ln_Online_Share_Content;
extern const char* Ln_Online_Share_Content_2;
// Dark chess: why a game ended (on its result panel), and the question before a new deal.
extern const char* Ln_Dark_PlayerCannotAct;
extern const char* Ln_Dark_ComputerCannotAct;
extern const char* Ln_Dark_DrawRepetition;
extern const char* Ln_Dark_DrawQuietRun;
extern const char* Ln_Dark_NewDealTitle;
extern const char* Ln_Dark_NewDealQuestion;

extern const char* gp_guide_clear_1;
extern const char* gp_guide_clear_2;
extern const char* gp_guide_standard_1;
extern const char* gp_guide_standard_2;
extern const char* gp_guide_time_1;
extern const char* gp_guide_time_2;

// Fills the texts for Chinese when chinese is true, otherwise English.
void initAppLangDict(bool chinese);
void InitLanguageSrc();
