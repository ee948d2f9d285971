#pragma once
// What the command line of the qelvar binary asked for, resolved once in main() and handed to
// the application delegate (the host services read hostConfigPath, the language code picks the
// text tables).
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool showcase = false;       // --showcase: run the engine showcase instead of the game
    std::string scriptPath;      // --script FILE: run it headless and exit with its result
    bool realtime = false;       // --realtime: pace headless frames to the wall clock
    std::string dataDir;         // writable directory, always set after parsing
    std::string resourceDir;     // resource root, always set after parsing
    std::string hostConfigPath;  // --host-config FILE, empty when not given
    std::string lang;            // "zh", "en", or empty for the system language
    int windowWidth = 0;         // --size WxH; 0 lets the backend choose
    int windowHeight = 0;
    // --setting KEY=TEXT (repeatable): text settings stored before the game starts.
    std::vector<std::pair<std::string, std::string>> settings;
};

enum class AppOptionsResult { Ok, Help, Error };

// Parses argv. `exeDir` is the folder of the binary (default resources live beside it).
// On Error, `error` says what was wrong; on Help, `error` holds the usage text.
AppOptionsResult parseAppOptions(int argc, const char* const* argv, const std::string& exeDir, AppOptions& out,
                                 std::string& error);

std::string appUsage();
