#pragma once
// The numbers of star popping: level targets, group points, the leftover bonus, the praise a
// group earns, the levels that show an interstitial and the gold a finished game pays.

namespace star_rules {

// Level 1 needs 1000, level 2 2500; from level 3 the increments come in runs: 1500 once, 2000
// twice, 2500 three times, ... (the k-th run adds 1500 + 500(k - 1), k times). A level below 1
// gives 2500.
int getLevelScore(int level);
// The i-th star (from 0) of a removed group earns 10i + 5, so a group of n earns 5n².
inline int starPoints(int i) { return 10 * i + 5; }
inline int groupScore(int n) { return 5 * n * n; }
// 1000 - 100 x left for nine or fewer stars left, else 0.
inline int leftoverBonus(int left) { return left <= 9 ? 1000 - 100 * left : 0; }
// The praise picture for a group of n (none below 8).
const char* praisePicture(int n);
// Levels 5, 8, 11, ... open with an interstitial.
inline bool interstitialLevel(int level) { return level >= 5 && (level - 5) % 3 == 0; }
inline int rewardGold(int total) { return total / 1000; }
// Every score the game awards is a multiple of 5; a stored best score that is not reads as 0.
inline int readBestScore(int stored) { return stored > 0 && stored % 5 == 0 ? stored : 0; }

}  // namespace star_rules
