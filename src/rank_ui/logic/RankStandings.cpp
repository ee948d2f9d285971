#include "rank_ui/logic/RankStandings.h"

#include <algorithm>

namespace rank_ui {

RankMark rankMarkFor(int position, const RankPictures& pictures) {
    if (position >= 1 && position <= 3 && pictures.medals) return RankMark::Medal;
    if (pictures.digits) return RankMark::Digits;
    return RankMark::Label;
}

namespace {

// Length of the UTF-8 character starting at s[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8Length(std::string_view s, size_t i) {
    auto cont = [&](size_t k) { return i + k < s.size() && (uint8_t(s[i + k]) & 0xC0) == 0x80; };
    uint8_t c = uint8_t(s[i]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        uint8_t c1 = uint8_t(s[i + 1]);
        if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
        if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        uint8_t c1 = uint8_t(s[i + 1]);
        if (c == 0xF0 && c1 < 0x90) return 0;
        if (c == 0xF4 && c1 >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

std::string displayName(std::string_view raw, size_t maxBytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] == '\0') break;
        size_t n = utf8Length(raw, i);
        std::string_view piece = n ? raw.substr(i, n) : kReplacement;
        if (n == 1 && uint8_t(raw[i]) < 0x20) piece = " ";  // no line breaks or tabs in a row
        if (out.size() + piece.size() > maxBytes) break;
        out.append(piece);
        i += n ? n : 1;
    }
    return out;
}

std::string drawableName(std::string_view shown) {
    std::string out;
    for (size_t i = 0; i < shown.size();) {
        size_t n = utf8Length(shown, i);
        if (n == 0) n = 1;
        if (n == 4) out += '?';
        else out.append(shown.substr(i, n));
        i += n;
    }
    return out;
}

std::string utf8Prefix(std::string_view text, size_t chars) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < chars; ++n) {
        size_t len = utf8Length(text, i);
        i += len ? len : 1;
    }
    return std::string(text.substr(0, std::min(i, text.size())));
}

size_t utf8Count(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) {
        size_t len = utf8Length(text, i);
        i += len ? len : 1;
    }
    return n;
}

std::vector<RankRowView> buildRows(const std::vector<RankEntry>& entries, int ownFlag, const RankPictures& pictures,
                                   size_t nameBytes) {
    auto row = [&](const RankEntry& e) {
        RankRowView r;
        r.entry = e;
        r.name = displayName(e.name, nameBytes);
        r.mark = rankMarkFor(e.position, pictures);
        r.own = ownFlag != 0 && e.gameFlag == ownFlag;
        return r;
    };
    std::vector<RankRowView> rows;
    rows.reserve(std::min(entries.size(), kMaxRows));
    for (size_t i = 0; i < entries.size() && i < kMaxRows; ++i) rows.push_back(row(entries[i]));
    if (entries.size() > kMaxRows && ownFlag != 0 && !ownRow(rows)) {
        for (size_t i = kMaxRows; i < entries.size(); ++i) {
            if (entries[i].gameFlag != ownFlag) continue;
            rows.back() = row(entries[i]);
            break;
        }
    }
    return rows;
}

const RankRowView* ownRow(const std::vector<RankRowView>& rows) {
    for (const RankRowView& r : rows) {
        if (r.own) return &r;
    }
    return nullptr;
}

void RankRequest::finished(int code) {
    if (code != 0) failed_ = true;
    else if (!received_) answeredEmpty_ = true;
}

RankRequest::Show RankRequest::show() const {
    if (received_) return Show::Rows;
    // When the identity a deferred request waits for cannot be made the player learns that the
    // server is out of reach rather than waiting forever.
    if (failed_) return Show::Offline;
    if (!takesAnswers()) return Show::Loading;
    if (answeredEmpty_) return Show::Empty;
    return Show::Loading;
}

NameCheck checkNewName(std::string_view text, size_t maxBytes) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return NameCheck::Empty;
    return text.size() > maxBytes ? NameCheck::TooLong : NameCheck::Ok;
}

}  // namespace rank_ui
