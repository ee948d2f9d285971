#pragma once
// Earlier versions of the game kept the best score in the engine's local storage, a SQLite file
// "jsb.sqlite" in the writable folder with one table of key/value texts. The first start of this
// version carries it over once.
#include <optional>
#include <string>

class StarStorage;

// The text stored under `key`, or nullopt (no file, no table, no row, any SQLite error).
std::optional<std::string> readLocalStorageItem(const std::string& dbPath, const std::string& key);
// A text that is a whole decimal integer gives its value; anything else 0.
int parseLegacyInt(const std::optional<std::string>& text);
// When "loadOldSave" (default 1) is not 0 and "starBestScore" is 0 or less: "starBestScore"
// becomes the legacy value and "loadOldSave" 0. `dbPath` is the local-storage file.
void migrateBestScore(StarStorage& storage, const std::string& dbPath);
