#pragma once
// What a game-over panel shows for the ranking server's answer to "where does this score
// stand": the counts of other players ahead of, behind and level with the score.
#include <optional>

// int(behind / (ahead + behind + level) x 100). With no other player at all the score beat
// everyone there is: 100. Negative counts (a damaged answer) count as 0.
int beatenPercent(const int (&counts)[3]);
