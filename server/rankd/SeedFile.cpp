#include "server/rankd/SeedFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace rankd {
namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

bool toInt(const std::string& s, int32_t& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long x = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || x < INT32_MIN || x > INT32_MAX) return false;
    v = static_cast<int32_t>(x);
    return true;
}

bool applyLine(const std::vector<std::string>& f, RankStorage& s) {
    const std::string& kind = f[0];
    if (kind == "gift" && f.size() == 5) {
        int32_t value, uses;
        return toInt(f[2], value) && toInt(f[3], uses) && !f[1].empty() && f[1].size() < 16 &&
               s.addGift(f[1], value, uses, f[4]);
    }
    if (kind == "ranking" && f.size() == 5) {
        RankRule rule;
        return !f[1].empty() && f[1].size() < 16 && f[2].size() == 1 && (f[2][0] == '0' || f[2][0] == '1') &&
               toInt(f[3], rule.low) && toInt(f[4], rule.high) && rule.low <= rule.high &&
               (rule.order = f[2][0], s.addRanking(f[1], rule));
    }
    if (kind == "chapter" && f.size() == 8) {
        int32_t first, number;
        ChapterRow row;
        return toInt(f[1], first) && toInt(f[2], number) && toInt(f[3], row.flag) && toInt(f[4], row.value) &&
               (row.text1 = f[5], row.text2 = f[6], row.text3 = f[7], s.addChapter(first, number, row));
    }
    if (kind == "app" && f.size() == 7) return !f[1].empty() && s.addApp(AppRow{f[1], f[2], f[3], f[4], f[5], f[6]});
    if (kind == "openapp" && f.size() == 4) {
        int32_t a, b;
        return toInt(f[2], a) && toInt(f[3], b) && a >= 0 && a < 256 && b >= 0 && b < 256 &&
               s.setOpenApp(f[1], static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    }
    return false;
}

}  // namespace

bool loadSeedText(const std::string& text, RankStorage& storage, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!applyLine(splitTabs(line), storage)) {
            error = "seed line " + std::to_string(number) + " not understood: " + line.substr(0, 80);
            return false;
        }
    }
    return true;
}

bool loadSeedFile(const std::string& path, RankStorage& storage, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read seed file " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return loadSeedText(ss.str(), storage, error);
}

}  // namespace rankd
