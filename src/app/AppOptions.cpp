#include "app/AppOptions.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/platform/FileUtils.h"

namespace {

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

std::string appUsage() {
    return "usage: qelvar [--headless] [--script FILE] [--realtime] [--data-dir DIR]\n"
           "              [--resources DIR] [--host-config FILE] [--lang zh|en] [--size WxH]\n"
           "              [--showcase] [--setting KEY=TEXT]...\n";
}

AppOptionsResult parseAppOptions(int argc, const char* const* argv, const std::string& exeDir, AppOptions& out,
                                 std::string& error) {
    out = AppOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Both "--opt value" and "--opt=value".
        std::string value;
        bool hasInline = false;
        if (a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        auto takeValue = [&](std::string& dst) -> bool {
            if (hasInline) {
                dst = value;
            } else if (i + 1 < argc) {
                dst = argv[++i];
            } else {
                error = a + " needs a value\n" + appUsage();
                return false;
            }
            if (dst.empty()) {
                error = a + " needs a non-empty value\n" + appUsage();
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            error = appUsage();
            return AppOptionsResult::Help;
        } else if (a == "--headless" || a == "--realtime" || a == "--showcase") {
            if (hasInline) {
                error = a + " takes no value\n" + appUsage();
                return AppOptionsResult::Error;
            }
            (a == "--headless" ? out.headless : a == "--realtime" ? out.realtime : out.showcase) = true;
        } else if (a == "--script") {
            if (!takeValue(out.scriptPath)) return AppOptionsResult::Error;
        } else if (a == "--data-dir") {
            if (!takeValue(out.dataDir)) return AppOptionsResult::Error;
        } else if (a == "--resources") {
            if (!takeValue(out.resourceDir)) return AppOptionsResult::Error;
        } else if (a == "--host-config") {
            if (!takeValue(out.hostConfigPath)) return AppOptionsResult::Error;
        } else if (a == "--lang") {
            if (!takeValue(out.lang)) return AppOptionsResult::Error;
            if (out.lang != "zh" && out.lang != "en") {
                error = "--lang takes zh or en\n" + appUsage();
                return AppOptionsResult::Error;
            }
        } else if (a == "--setting") {
            std::string s;
            if (!takeValue(s)) return AppOptionsResult::Error;
            size_t eq = s.find('=');
            if (eq == 0 || eq == std::string::npos) {
                error = "--setting takes KEY=TEXT\n" + appUsage();
                return AppOptionsResult::Error;
            }
            out.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else if (a == "--size") {
            std::string s;
            if (!takeValue(s)) return AppOptionsResult::Error;
            if (!parseSize(s, out.windowWidth, out.windowHeight)) {
                error = "--size takes WxH, each 64..8192, e.g. 450x800\n" + appUsage();
                return AppOptionsResult::Error;
            }
        } else {
            error = "unknown option \"" + std::string(argv[i]) + "\"\n" + appUsage();
            return AppOptionsResult::Error;
        }
    }
    // A script always runs headless: it is automation, there is nobody to look at a window.
    if (!out.scriptPath.empty()) out.headless = true;
    if (out.dataDir.empty()) out.dataDir = qe::FileUtils::defaultWritablePath();
    if (out.resourceDir.empty()) {
        // Beside the binary first (an installed or built tree); $QELVAR_RESOURCES lets a test
        // or a developer point a binary elsewhere without a flag.
        std::string besides = (exeDir.empty() ? std::string(".") : exeDir) + "/resources";
        const char* env = std::getenv("QELVAR_RESOURCES");
        if (!qe::FileUtils::exists(besides) && env && *env) {
            out.resourceDir = env;
        } else {
            out.resourceDir = besides;
        }
    }
    // Paths are fixed once here: the working directory may change and every later lookup
    // (textures, layouts, saves) should see the same folders.
    std::error_code ec;
    for (std::string* dir : {&out.dataDir, &out.resourceDir}) {
        std::filesystem::path abs = std::filesystem::absolute(*dir, ec);
        if (!ec) *dir = abs.lexically_normal().string();
    }
    return AppOptionsResult::Ok;
}
