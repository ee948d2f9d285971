#pragma once
// What a finished xiangqi game shows and records, by its result (0 lost, 1 won, 2 drawn, from
// the player's side): the result panel, the closing sound, the step count shown, the name the
// statistics give a win or a loss, the statistics row, and when the rating dialog is offered.
#include <string>

class GameOutcome {
public:
    static const char* resultLayout(int result);
    static const char* resultSound(int result);
    // A won or drawn game ends on the player's move, which the side to move has not counted yet.
    static int shownSteps(int curStep, int result);
    // "<model>_win" or "<model>_lose" when exactly one side is human; empty otherwise (a draw,
    // two players, two computers).
    static std::string winOrLose(const std::string& model, bool oneHuman, int result);
    // Statistics row: two players on one device have their own row; a challenge the row of its
    // catalogue (heroRank); a game against the computer the level's row.
    static int statisticsRow(bool challenge, bool bothHuman, int heroRank, int level);
    // Counts a finished game of kind (0 computer, 1 challenge) in the run of games of the same
    // kind; true on every second one, when the rating dialog is offered.
    static bool countFinished(int kind, int& runKind, int& runGames);
};
