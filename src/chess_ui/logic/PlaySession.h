#pragma once
// What the screens of a run share about the play under way, in one object with one reset: the
// play mode, the statistics row, whether a play scene is being left, the rating dialog's flags and
// the run of finished games that times it. A process starts with a fresh session; whatever runs
// several games in one process (the tests) resets it between them. The long-standing global names
// are references into the one session.
struct PlaySession {
    int playModel = 0;             // 0 computer, 1 two players, 2 challenge, 3 dark chess
    int heroRank = 7;              // statistics row of challenges and two-player games
    bool popScene = false;         // a play scene is being left
    bool goodComment = false;      // offer the rating dialog on the next start-menu entry
    bool commentGameOver = false;  // the rating dialog replaced the result panel
    // Finished games of the same kind in a row (the rating dialog comes every second one), and
    // that kind (-1 none yet).
    int finishedGames = 0;
    int finishedKind = -1;

    void reset() { *this = PlaySession{}; }
};

// The process's session.
PlaySession& playSession();

extern bool& g_bGoodComment;
extern bool& g_bPopScene;
extern int& g_nPlayModel;
extern int& g_nHeroRank;
extern bool& g_bCommentGameOver;
