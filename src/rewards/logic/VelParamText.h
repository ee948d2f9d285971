#pragma once
// The two small texts the remote parameters are fetched as, and the checks every downloaded
// byte passes before it is used: the HTTP answer (status 200, a body as long as its
// "Content-Length:"), the size, the picture URLs (http or https only) and the picture names
// (a plain file name that stays inside the writable directory).
//
// Game-centre text: "version:" text up to ";", "order:" a comma list of item numbers up to ";",
// then between "{" and "}" entries "item:" package,title,small picture URL,large picture URL ";".
// Follow-account text: "name:" the account name up to ";", then the picture URL to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GameCenterInfo {
    int number = 0;        // 1-based, in text order
    std::string package;   // at most kFieldChars characters
    std::string title;     // at most kFieldChars characters
    std::string smallUrl;  // an accepted picture URL or empty
    std::string largeUrl;
    static constexpr size_t kFieldChars = 35;
};

struct GameCenterText {
    std::string version;
    std::string orderText;
    std::vector<int> order;
    std::vector<GameCenterInfo> items;
};

struct FollowAccountText {
    std::string name;
    std::string pictureUrl;
};

namespace vel_param {

// Texts longer than this are refused whole.
inline constexpr size_t kMaxTextBytes = 64 * 1024;

// False (with the reason in `why`) unless status is 200 and the headers hold a
// "Content-Length:" equal to the body's length.
bool acceptHttpAnswer(int status, std::string_view headers, size_t bodyLength, std::string* why = nullptr);

// False when the text is damaged: too long, no "version:" part. Items with the wrong number of
// fields are skipped; unreadable order numbers are dropped.
// Picture addresses may be relative ("pics/1_s.png"): they are then taken from `base`, the
// address the text itself came from.
bool parseGameCenterText(std::string_view text, GameCenterText& out, std::string_view base = {});
// Just the version of a game-centre text (empty when there is none).
std::string gameCenterVersion(std::string_view text);
// The item numbers to show: each number in the order list that is positive, not above the item
// count, and not the application's own package.
std::vector<int> shownItems(const GameCenterText& text, std::string_view ownPackage);

// False when the text is damaged: too long, no "name:" part, an empty name.
bool parseFollowAccountText(std::string_view text, FollowAccountText& out, std::string_view base = {});

// http:// or https:// with a host, no spaces or control bytes, at most 1024 bytes.
bool isPictureUrl(std::string_view url);
// `url` itself when it is an http(s) address; a relative one ("pics/a.png": plain path parts, no
// "..", no leading "/") beside `base` (an http(s) address: its last part replaced); else "".
std::string resolvePictureUrl(std::string_view url, std::string_view base);
// The full path of a picture stored under `name` in `writableDir`, or nothing when the name is
// not a plain file name (letters, digits, '.', '_', '-'; not starting with '.'; at most 64).
std::optional<std::string> picturePath(const std::string& writableDir, std::string_view name);

}  // namespace vel_param
