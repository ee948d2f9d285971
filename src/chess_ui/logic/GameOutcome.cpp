#include "chess_ui/logic/GameOutcome.h"

#include "persistence/RecordCodec.h"

const char* GameOutcome::resultLayout(int result) {
    return result == 1   ? "gameover/gameover_canju_win.json"
           : result == 2 ? "gameover/gameover_draw.json"
                         : "gameover/gameover_lose.json";
}

const char* GameOutcome::resultSound(int result) {
    return result == 1   ? "sound/effect/gamewin.mp3"
           : result == 2 ? "sound/effect/gamedraw.mp3"
                         : "sound/effect/gameover.mp3";
}

int GameOutcome::shownSteps(int curStep, int result) { return curStep + ((result == 1 || result == 2) ? 1 : 0); }

std::string GameOutcome::winOrLose(const std::string& model, bool oneHuman, int result) {
    if (!oneHuman) return "";
    if (result == 0) return model + "_lose";
    if (result == 1) return model + "_win";
    return "";
}

int GameOutcome::statisticsRow(bool challenge, bool bothHuman, int heroRank, int level) {
    // The catalogue's row is whichever catalogue was opened last: never the row of a game two
    // people play against each other.
    if (bothHuman) return persistence::kHeroRankTwoPlayersRow;
    return challenge ? heroRank : level - 1;
}

bool GameOutcome::countFinished(int kind, int& runKind, int& runGames) {
    if (kind != runKind) {
        runKind = kind;
        runGames = 0;
    }
    runGames += 1;
    return runGames % 2 == 0;
}
