#pragma once
// The settings of the casual games in "TetrisConfig.dat": control layout, the sound switch all
// casual games share, the landing shadow and the falling-blocks best score. A record of another
// length than 16 bytes is ignored and the defaults hold. Interface thread only.
#include <memory>

#include "games/falling/logic/TetrisConfigRecord.h"

class CFileRD;

class TetrisConfig {
public:
    static TetrisConfig* instance();
    // Drops the instance so the next instance() reads the file again, as a relaunch does.
    static void resetInstance();
    ~TetrisConfig();

    int getPlayMode() const { return rec_.playMode; }
    int getSoundState() const { return rec_.soundState; }
    int getForecast() const { return rec_.forecast; }
    int getBestScore() const { return rec_.bestScore; }
    // Each writes the whole record when the value changes.
    void setPlayMode(int v);
    void setSoundState(int v);
    void setForecast(int v);
    void setBestScore(int v);

private:
    TetrisConfig();
    void set(int& field, int v);

    std::unique_ptr<CFileRD> file_;
    TetrisConfigRecord rec_;
};
