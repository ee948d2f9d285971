#pragma once
// The block-placing texts, English or simplified Chinese by the application language.
#include <string>

struct FreeTexts {
    const char* resetControllerTitle;
    const char* resetControllerContent;
    const char* addCellTitle;
    const char* addCellContent;
    const char* delCellTitle;
    const char* delCellContent;
    // The same props without a use limit (the hexagon puzzle's).
    const char* addCellContentAnyTimes;
    const char* delCellContentAnyTimes;
    const char* noGold;
};

// The table for the current application language (Chinese for the Chinese codes 1 and 2).
const FreeTexts& freeTexts();
