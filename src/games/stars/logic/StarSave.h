#pragma once
// The saved game "standard.data": one compact JSON object with the two board texts of the last
// two saves, the total and the undo snapshot of the score, and the (unused) hit points.
#include <string>

struct StarSaveData {
    std::string positionBefore;  // "SavePositionPre"
    std::string position;        // "SavePosition"
    int score = 0;               // "SaveScore"
    int scoreBefore = 0;         // "SaveScorePre"
    int hp = 0;                  // "SaveHP"
    int hpBefore = 0;            // "SaveHPPre"
};

std::string encodeStarSave(const StarSaveData& data);
// False when the text is not a JSON object or a member has the wrong type; missing members
// keep their defaults. `data` is written only on success.
bool decodeStarSave(const char* text, size_t length, StarSaveData& data);
