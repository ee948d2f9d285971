#pragma once
// The desktop host's configuration: what the Android host would otherwise supply (online
// parameters, version-type words, locale, package, version, channel, server addresses) and the
// outcome a share reports, so runs and tests can take every path. A JSON object, for example:
//   {"onlineParams": {"interadtimes": "3", "ShareUrl": "https://example.org/qelvar"},
//    "verType": "NO_MORE_APP", "locale": "zh_CN", "packageName": "com.kestrin.qelvar",
//    "version": "1.0.0", "channel": "desktop", "rankingServer": "127.0.0.1",
//    "appInfoServer": "127.0.0.1", "rankingPort": 6600, "appInfoPort": 6505, "shareState": 1, "sharePlatform": 22, "wifi": true,
//    "adsWall": false, "initGame": true, "deviceId": ""}
// Every member is optional.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct DesktopHostConfig {
    std::map<std::string, std::string> onlineParams;
    std::string verType;
    std::string locale;  // empty: taken from the environment (LC_ALL, LC_MESSAGES, LANG)
    std::string packageName = "com.kestrin.qelvar";
    std::string version = "1.0.0";
    std::string channel = "desktop";
    std::string rankingServer = "127.0.0.1";
    std::string appInfoServer = "127.0.0.1";
    int rankingPort = 6600;  // a local rankd: rankd --port 6600 --appinfo-port 6505
    int appInfoPort = 6505;
    int shareState = 1;      // what every share reports: 1 success, 2 failure, 3 cancelled
    int sharePlatform = 22;  // the platform a share through the menu reports
    bool wifi = true;
    bool adsWall = false;
    bool initGame = true;  // false plays a host that cannot start
    std::string deviceId;  // empty: generated once and stored
};

// Parses a configuration. Malformed JSON (or not an object) leaves `out` at its defaults and
// returns false with the reason in `problems`; a member of the wrong type keeps its default and
// adds a line to `problems` while the rest is used.
bool parseDesktopHostConfig(std::string_view text, DesktopHostConfig& out, std::vector<std::string>& problems);

// "zh_CN.UTF-8" / "zh_CN@x" -> "zh_CN"; "C" and "POSIX" -> "".
std::string localeFromEnvironmentValue(std::string_view value);

}  // namespace host
