#include "app/AppLang.h"

namespace {

struct LangRow {
    const char** slot;
    const char* en;
    const char* zh;
};

// Ln_StartUse has no fixed Chinese wording; this one says the same as the English text.
const LangRow kRows[] = {
    {&Ln_GetScore_Hint, "Gain %d scores by clear lines.", "消除获得%d分"},
    {&Ln_GameOver_Hint, "Blocks can't put into the matrix, game is over!", "剩余的形状已无法放入游戏中，本局结束"},
    {&Ln_StageStr, "Level %d", "关卡 %d"},
    {&Ln_BestScoreStr, "BestScore %d", "最高分数 %d"},
    {&Ln_TargetScoreStr, "TargetScore %d", "目标分数 %d"},
    {&Ln_CurrentScoreStr, "Score %d", "当前分数 %d"},
    {&Ln_ScoreTipStr, "%d blocks %d Points", "%d连消%d分"},
    {&Ln_ScoreTipOneStr, "1 block %d Points", "消除1颗%d分"},
    {&Ln_SuccessStr, "Complete", "恭喜通关"},
    {&Ln_Surplus, "Surplus %d stars, reward %d score", "剩余%d颗方块，奖励%d分"},
    {&Ln_SurplusOne, "Surplus 1 star, reward %d score", "剩余1颗方块，奖励%d分"},
    {&Ln_SurplusNoReward, "Surplus %d stars", "剩余%d颗方块"},
    {&Ln_SurplusOneNoReward, "Surplus 1 star", "剩余1颗方块"},
    {&Ln_GameOverStr, "Does not reach the target score", "很遗憾未达到目标分数"},
    {&Ln_GameOverStr2, "Does not remove all", "很遗憾未能消除全部"},
    {&Ln_Reward, "Reward %d Score", "奖励%d分"},
    {&Ln_NoRecord, "No saved game found, please start a new game", "没有找到存档数据,请开始新游戏"},
    {&Ln_ItemFree, "Free %d ", "免费 %d 次"},
    {&Ln_ItemPrice, "Price %d Gold", "价格 %d 金币"},
    {&Ln_RewardGold, "Reward %d Gold", "获得 %d 金币"},
    {&Ln_NoRewardGold, "No gold this time. Try again!", "再接再厉"},
    {&Ln_NoGold, "Not Gold Enough", "金币不足"},
    {&Ln_SaveFailed, "The game could not be saved; the last saved game is kept", "游戏无法保存，上次的存档仍保留"},
    {&Ln_NewBest, "New best!", "新纪录！"},
    {&Ln_AliveTitle, "Revive?", "复活继续？"},
    {&Ln_AliveBuy, "%d gold: revive and play on", "%d金币：复活，继续游戏"},
    {&Ln_AliveShare, "Or share: a free revive", "或者分享：免费复活"},
    {&Ln_AliveRate, "Rate the game", "给游戏评分"},
    {&Ln_ChangeColor, "Select Target block", "选择变方块"},
    {&Ln_StartUse, "Only be started without eliminating the blocks in each level can be used",
     "仅可在每关开始且尚未消除方块时使用"},
    {&Ln_CantUseOnStart, "Can't use the item on level start", "对不起，关卡开始时不能使用"},
    {&Ln_CantUseRepeat, "Can't Use the item repeat", "对不起，不能连续使用"},
    {&Ln_UseLucky, "%s increase 5", "%s数量增加5个"},
    {&Ln_CantUseLucky, "Lucky can't use more", "对不起，好运使用数量已达到上限,无法再用"},
    {&Ln_BeyondTimes, "Can't use more the item", "对不起，本局内无法再使用此道具"},
    {&Ln_NoDestroy, "With out Firecracker", "没有鞭炮了"},
    {&Ln_UserRanking, "User Rank", "个人排行"},
    {&Ln_TotalRanking, "Total Rank", "总排行"},
    {&Ln_MyName, "My Name", "我的名字"},
    {&Ln_MyRanking, "My Rank", "我的排名"},
    {&Ln_MyScore, "My Score", "我的分数"},
    {&Ln_NameStr, "Name", "名字"},
    {&Ln_RankingStr, "Rank", "排名"},
    {&Ln_ScoreStr, "Score", "分数"},
    {&Ln_modifyStr, "Edit", "修改"},
    {&Ln_InputNewName, "input new name", "请输入新名字"},
    {&Ln_BeatCountStr, "%d%% players be defeated", "击败了 %d%% 的玩家"},
    {&Ln_MaxNewName, "Username is too long, please re-enter", "新名字过长，请重新出入"},
    {&Ln_EmptyNewName, "Username can't be empty!", "名字不能为空"},
    {&Ln_Loading, "Loading...", "加载中，请稍候..."},
    {&Ln_Rank_Loading, "Loading...", "加载中..."},
    {&Ln_Rank_EmptyNewName, "Username can not be empt", "名字不能为空"},
    {&Ln_Rank_MaxNewName, "Username is too long, please re-enter", "新名字过长，请重新出入。"},
    {&Ln_Rank_Offline, "The ranking server cannot be reached. Please try again later.",
     "暂时无法连接排行榜，请稍后再试"},
    {&Ln_Rank_NoEntries, "No scores yet. Be the first!", "还没有人上榜，快来争第一！"},
    {&Ln_Rank_Retry, "Retry", "重试"},
    {&Ln_Earn_Waiting, "Waiting for the server...", "正在等待服务器..."},
    {&Ln_Earn_Offline, "The server cannot be reached. Please try again later.", "暂时无法连接服务器，请稍后再试"},
    {&Ln_Earn_Copied, "Copied", "已复制"},
    {&Ln_Earn_RefereeNotNumber, "A friend's number has digits only.", "好友编号只能是数字"},
    {&Ln_Earn_FollowFailed, "Could not load. Please try again later.", "获取失败，请稍后再试"},
    {&Ln_Earn_GoldHeld, "Gold: %d", "金币: %d"},
    {&Ln_Earn_NothingToCollect, "No gold to collect yet.", "暂时没有可领取的金币"},
    {&Ln_Coin_WonPaid, "Won %d, paid %d", "赢得 %d 金币，花费 %d 金币"},
    {&Ln_ResetControllerTitle, "Refresh", "刷新方块"},
    {&Ln_ResetControllerContent, "Refresh three blocks,\r\nIt will cost 100 golds.",
     "重新生成三个备选方块,\r\n本次刷新将消耗100金币。"},
    {&Ln_AddCellTitle, "Increases block", "增加方块"},
    {&Ln_AddCellContent,
     "Use increases block prop in the clickable area to add a block, the use requires 100 gold coins, one can use up "
     "to 3 times",
     "在点击区域增加一个方块,本次使用需要100金币,一局最多可以使用3次"},
    {&Ln_DelCellTitle, "Hammer", "锤子"},
    {&Ln_DelCellContent,
     "Use hammer prop in the clickable area to clear a block, the use requires 100 gold coins, one can use up to 3 "
     "times",
     "清除点击区域的一个方块,本次使用需要100金币,一局最多可以使用3次"},
    {&Ln_language, "en", "zh"},
    {&Ln_Share_Content, "Qelvar Xiangqi: seven computer strengths, 254 endgame puzzles and dark chess. Come and play!",
     "棋乐象棋：七档电脑棋力、254道残局挑战，还有暗棋，快来一起下棋吧！"},
    {&Ln_Share_Url, "https://qelvar.example/download", "https://qelvar.example/download"},
    {&Ln_Online_Share_Content, "sharekey_en", "sharekey_zh"},
    {&Ln_Online_Share_Content_2, "EnShare2", "ZhShare2"},
    {&Ln_Dark_PlayerCannotAct, "None of your pieces can move or capture: you lose", "你的棋子无路可走，判负"},
    {&Ln_Dark_ComputerCannotAct, "The computer's pieces cannot move or capture: you win", "电脑的棋子无路可走，你赢了"},
    {&Ln_Dark_DrawRepetition, "The same position came up five times: a draw", "同一局面出现五次，和棋"},
    {&Ln_Dark_DrawQuietRun, "80 actions without a capture or a turn-over: a draw", "连续80步没有吃子或翻子，和棋"},
    {&Ln_Dark_NewDealTitle, "New Deal", "重新开局"},
    {&Ln_Dark_NewDealQuestion, "Give up this game and deal again?", "放弃这一局，重新发牌吗？"},
};

}  // namespace

const char* Ln_GetScore_Hint = "Gain %d scores by clear lines.";
const char* Ln_GameOver_Hint = "Blocks can't put into the matrix, game is over!";
const char* Ln_StageStr = "Level %d";
const char* Ln_BestScoreStr = "BestScore %d";
const char* Ln_TargetScoreStr = "TargetScore %d";
const char* Ln_CurrentScoreStr = "Score %d";
const char* Ln_ScoreTipStr = "%d blocks %d Points";
const char* Ln_ScoreTipOneStr = "1 block %d Points";
const char* Ln_SuccessStr = "Complete";
const char* Ln_Surplus = "Surplus %d stars, reward %d score";
const char* Ln_SurplusOne = "Surplus 1 star, reward %d score";
const char* Ln_SurplusNoReward = "Surplus %d stars";
const char* Ln_SurplusOneNoReward = "Surplus 1 star";
const char* Ln_GameOverStr = "Does not reach the target score";
const char* Ln_GameOverStr2 = "Does not remove all";
const char* Ln_Reward = "Reward %d Score";
const char* Ln_NoRecord = "No saved game found, please start a new game";
const char* Ln_ItemFree = "Free %d ";
const char* Ln_ItemPrice = "Price %d Gold";
const char* Ln_RewardGold = "Reward %d Gold";
const char* Ln_NoRewardGold = "No gold this time. Try again!";
const char* Ln_NoGold = "Not Gold Enough";
const char* Ln_SaveFailed = "The game could not be saved; the last saved game is kept";
const char* Ln_NewBest = "New best!";
const char* Ln_AliveTitle = "Revive?";
const char* Ln_AliveBuy = "%d gold: revive and play on";
const char* Ln_AliveShare = "Or share: a free revive";
const char* Ln_AliveRate = "Rate the game";
const char* Ln_ChangeColor = "Select Target block";
const char* Ln_StartUse = "Only be started without eliminating the blocks in each level can be used";
const char* Ln_CantUseOnStart = "Can't use the item on level start";
const char* Ln_CantUseRepeat = "Can't Use the item repeat";
const char* Ln_UseLucky = "%s increase 5";
const char* Ln_CantUseLucky = "Lucky can't use more";
const char* Ln_BeyondTimes = "Can't use more the item";
const char* Ln_NoDestroy = "With out Firecracker";
const char* Ln_UserRanking = "User Rank";
const char* Ln_TotalRanking = "Total Rank";
const char* Ln_MyName = "My Name";
const char* Ln_MyRanking = "My Rank";
const char* Ln_MyScore = "My Score";
const char* Ln_NameStr = "Name";
const char* Ln_RankingStr = "Rank";
const char* Ln_ScoreStr = "Score";
const char* Ln_modifyStr = "Edit";
const char* Ln_InputNewName = "input new name";
const char* Ln_BeatCountStr = "%d%% players be defeated";
const char* Ln_MaxNewName = "Username is too long, please re-enter";
const char* Ln_EmptyNewName = "Username can't be empty!";
const char* Ln_Loading = "Loading...";
const char* Ln_Rank_Loading = "Loading...";
const char* Ln_Rank_EmptyNewName = "Username can not be empt";
const char* Ln_Rank_MaxNewName = "Username is too long, please re-enter";
const char* Ln_Rank_Offline = "The ranking server cannot be reached. Please try again later.";
const char* Ln_Rank_NoEntries = "No scores yet. Be the first!";
const char* Ln_Rank_Retry = "Retry";
const char* Ln_Earn_Waiting = "Waiting for the server...";
const char* Ln_Earn_Offline = "The server cannot be reached. Please try again later.";
const char* Ln_Earn_Copied = "Copied";
const char* Ln_Earn_RefereeNotNumber = "A friend's number has digits only.";
const char* Ln_Earn_FollowFailed = "Could not load. Please try again later.";
const char* Ln_Earn_GoldHeld = "Gold: %d";
const char* Ln_Earn_NothingToCollect = "No gold to collect yet.";
const char* Ln_Coin_WonPaid = "Won %d, paid %d";
const char* Ln_ResetControllerTitle = "Refresh";
const char* Ln_ResetControllerContent = "Refresh three blocks,\r\nIt will cost 100 golds.";
const char* Ln_AddCellTitle = "Increases block";
const char* Ln_AddCellContent =
    "Use increases block prop in the clickable area to add a block, the use requires 100 gold coins, one can use up to "
    "3 times";
const char* Ln_DelCellTitle = "Hammer";
const char* Ln_DelCellContent =
    "Use hammer prop in the clickable area to clear a block, the use requires 100 gold coins, one can use up to 3 "
    "times";
const char* Ln_language = "en";
const char* Ln_Share_Content = "";
const char* Ln_Share_Url = "";
const char* Ln_Online_Share_Content = "sharekey_en";
const char* Ln_Online_Share_Content_2 = "EnShare2";
const char* Ln_Dark_PlayerCannotAct = "None of your pieces can move or capture: you lose";
const char* Ln_Dark_ComputerCannotAct = "The computer's pieces cannot move or capture: you win";
const char* Ln_Dark_DrawRepetition = "The same position came up five times: a draw";
const char* Ln_Dark_DrawQuietRun = "80 actions without a capture or a turn-over: a draw";
const char* Ln_Dark_NewDealTitle = "New Deal";
const char* Ln_Dark_NewDealQuestion = "Give up this game and deal again?";

const char* gp_guide_clear_1 = "";
const char* gp_guide_clear_2 = "";
const char* gp_guide_standard_1 = "";
const char* gp_guide_standard_2 = "";
const char* gp_guide_time_1 = "";
const char* gp_guide_time_2 = "";

void initAppLangDict(bool chinese) {
    for (const auto& row : kRows) *row.slot = chinese ? row.zh : row.en;
}

void InitLanguageSrc() {
    gp_guide_clear_1 = "guide_clear/1.jpg";
    gp_guide_clear_2 = "guide_clear/2.jpg";
    gp_guide_standard_1 = "guide_standard/1.jpg";
    gp_guide_standard_2 = "guide_standard/2.jpg";
    gp_guide_time_1 = "guide_time/1.jpg";
    gp_guide_time_2 = "guide_time/2.jpg";
}
