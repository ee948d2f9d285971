/*
 * Gives callers one fixed list of save file names.
 */
#include "tests/bot/Bot.h"

namespace bot {

std::vector<std::string> allSaveFiles() {
    return {"standard.data", "data.json", "CTetrisGame.dat", "hex.data", "FallSquare.dat", "curAnqi.dat"};
}

}  // namespace bot
