#pragma once
// What the screens of a run share about the play under way: the play mode, the statistics row,
// whether a play scene is being left, and the rating dialog's flags.
extern bool g_bGoodComment;      // offer the rating dialog on the next start-menu entry
extern bool g_bPopScene;         // a play scene is being left
extern int g_nPlayModel;         // 0 computer, 1 two players, 2 challenge, 3 dark chess
extern int g_nHeroRank;          // statistics row of challenges and two-player games
extern bool g_bCommentGameOver;  // the rating dialog replaced the result panel
