#pragma once
// The pictures of the seven strength levels share their names across folders (the play screen's
// level label "playui/levellabel/...", the setup panel's list "setup/sellevel/...").
#include <string>

#include "search/LevelTable.h"

// "<folder>/<name of level>.png" for levels 1..7; "" otherwise.
inline std::string levelPicture(const char* folder, int level) {
    static const char* const kNames[8] = {"", "ccml", "dtrs", "rhcq", "csrh", "asqx", "dfzj", "trhy"};
    if (!isValidLevel(level)) return "";
    return std::string(folder) + "/" + kNames[level] + ".png";
}
