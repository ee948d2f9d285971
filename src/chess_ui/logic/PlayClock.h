#pragma once
// The game clock of the play screen: seconds played, the minutes and seconds it shows (each
// two digits at least) and whether the game has become a long one (past 20 minutes).
#include <string>

class PlayClock {
public:
    static constexpr int kLongGameMinutes = 20;

    // Adds dt seconds; true when the shown second changed (the labels need rewriting).
    bool advance(float dt);
    float seconds() const { return time; }
    void setSeconds(float s);
    bool isLongGame() const { return longGame; }
    void setLongGame(bool v) { longGame = v; }
    std::string minutesText() const;
    std::string secondsText() const;
    // "mm:ss", each part two digits at least.
    static std::string format(int seconds);

private:
    float time = 0.f;
    int shown = -1;
    bool longGame = false;
};
