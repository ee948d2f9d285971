#include "rewards/logic/VelParamText.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"

namespace vel_param {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The text after `key` up to the next ';' (or the end); nothing when the key is missing.
std::optional<std::string_view> field(std::string_view text, std::string_view key) {
    size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + key.size());
    return trim(rest.substr(0, rest.find(';')));
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = s.find(sep);
        parts.push_back(trim(s.substr(0, at)));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

std::string capped(std::string_view s) { return std::string(s.substr(0, GameCenterInfo::kFieldChars)); }

}  // namespace

bool acceptHttpAnswer(int status, std::string_view headers, size_t bodyLength, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (status != 200) return refuse("status is not 200");
    // Header names are case-insensitive.
    std::string lower(headers);
    for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    size_t at = lower.find("content-length:");
    if (at == std::string::npos) return refuse("no Content-Length");
    std::string_view value = trim(std::string_view(lower).substr(at + 15, lower.find('\n', at) - at - 15));
    unsigned long long length = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (ec != std::errc() || p != value.data() + value.size()) return refuse("unreadable Content-Length");
    if (length != bodyLength) return refuse("body length differs from Content-Length");
    return true;
}

std::string gameCenterVersion(std::string_view text) {
    if (text.size() > kMaxTextBytes) return {};
    auto v = field(text, "version:");
    return v ? std::string(*v) : std::string();
}

bool parseGameCenterText(std::string_view text, GameCenterText& out, std::string_view base) {
    out = {};
    if (text.size() > kMaxTextBytes) {
        QE_LOGW("game centre text of %zu bytes refused", text.size());
        return false;
    }
    auto version = field(text, "version:");
    if (!version || version->empty()) {
        QE_LOGW("game centre text without a version");
        return false;
    }
    out.version = std::string(*version);
    if (auto order = field(text, "order:")) {
        out.orderText = std::string(*order);
        for (std::string_view n : split(*order, ',')) {
            int value = 0;
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
            if (ec == std::errc() && p == n.data() + n.size()) out.order.push_back(value);
        }
    }
    size_t open = text.find('{');
    if (open == std::string_view::npos) return true;
    size_t close = text.find('}', open);
    std::string_view body =
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    for (size_t at = body.find("item:"); at != std::string_view::npos; at = body.find("item:", at)) {
        at += 5;
        std::string_view entry = body.substr(at, body.find(';', at) - at);
        std::vector<std::string_view> f = split(entry, ',');
        if (f.size() != 4 || f[0].empty()) {
            QE_LOGW("game centre item with %zu fields skipped", f.size());
            continue;
        }
        GameCenterInfo item;
        item.number = int(out.items.size()) + 1;
        item.package = capped(f[0]);
        item.title = capped(f[1]);
        item.smallUrl = resolvePictureUrl(trim(f[2]), base);
        item.largeUrl = resolvePictureUrl(trim(f[3]), base);
        out.items.push_back(std::move(item));
    }
    return true;
}

std::vector<int> shownItems(const GameCenterText& text, std::string_view ownPackage) {
    std::vector<int> shown;
    for (int n : text.order) {
        if (n <= 0 || n > int(text.items.size())) continue;
        if (text.items[size_t(n - 1)].package == ownPackage) continue;
        // An order naming a game twice lists it once, where it first comes.
        if (std::find(shown.begin(), shown.end(), n) != shown.end()) continue;
        shown.push_back(n);
    }
    return shown;
}

bool parseFollowAccountText(std::string_view text, FollowAccountText& out, std::string_view base) {
    out = {};
    if (text.size() > kMaxTextBytes) {
        QE_LOGW("follow account text of %zu bytes refused", text.size());
        return false;
    }
    size_t at = text.find("name:");
    size_t end = at == std::string_view::npos ? at : text.find(';', at);
    if (end == std::string_view::npos) {
        QE_LOGW("follow account text without its name");
        return false;
    }
    std::string_view name = trim(text.substr(at + 5, end - at - 5));
    if (name.empty() || name.size() > 64) return false;
    out.name = std::string(name);
    std::string_view url = trim(text.substr(end + 1));
    out.pictureUrl = resolvePictureUrl(url, base);
    return true;
}

bool isPictureUrl(std::string_view url) {
    if (url.size() > 1024) return false;
    size_t scheme = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

std::string resolvePictureUrl(std::string_view url, std::string_view base) {
    if (isPictureUrl(url)) return std::string(url);
    if (url.empty() || url.size() > 256 || url.front() == '/' || url.find("://") != std::string_view::npos ||
        url.find("..") != std::string_view::npos || !isPictureUrl(base))
        return "";
    for (char c : url) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-' || c == '/';
        if (!ok) return "";
    }
    // Beside the text: the base without its query and its last path part.
    std::string_view dir = base.substr(0, base.find_first_of("?#"));
    const size_t hostStart = dir.find("://") + 3;
    const size_t slash = dir.rfind('/');
    std::string joined = slash == std::string_view::npos || slash < hostStart ? std::string(dir) + "/"
                                                                              : std::string(dir.substr(0, slash + 1));
    joined += url;
    return isPictureUrl(joined) ? joined : "";
}

std::optional<std::string> picturePath(const std::string& writableDir, std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return std::nullopt;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return std::nullopt;
    }
    std::string dir = writableDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + std::string(name);
}

}  // namespace vel_param
