#include "games/colorsquares/logic/ColorSave.h"

#include <algorithm>

#include "engine/core/LittleEndian.h"

namespace colorsquares {

namespace {

using qe::le::emitI32;
using qe::le::takeI32;

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

bool isCell(int v) { return v == kEmpty || (v >= 0 && v < kColours); }

}  // namespace

std::array<uint8_t, kSaveLength> encodeSavedWell(const SavedWell& s) {
    std::array<uint8_t, kSaveLength> out{};
    uint8_t* p = out.data();
    emitI32(p, kSaveVersion);
    for (const auto& row : s.well)
        for (int v : row) *p++ = static_cast<uint8_t>(static_cast<int8_t>(v));
    for (const auto& row : s.store)
        for (int v : row) *p++ = static_cast<uint8_t>(static_cast<int8_t>(v));
    for (int v : s.group) *p++ = static_cast<uint8_t>(v);
    for (int v : s.next) *p++ = static_cast<uint8_t>(v);
    for (int v : s.squareRow) *p++ = static_cast<uint8_t>(v);
    emitI32(p, s.groupRow);
    emitI32(p, s.groupsDealt);
    emitI32(p, s.score);
    return out;
}

bool decodeSavedWell(const uint8_t* bytes, size_t length, SavedWell& out, std::string* why) {
    if (!bytes || length != size_t(kSaveLength))
        return fail(why, "length " + std::to_string(length) + ", expected " + std::to_string(kSaveLength));
    const uint8_t* p = bytes;
    if (const int v = takeI32(p); v != kSaveVersion) return fail(why, "version " + std::to_string(v));
    SavedWell s;
    for (auto& row : s.well)
        for (int& v : row) v = static_cast<int8_t>(*p++);
    for (auto& row : s.store)
        for (int& v : row) v = static_cast<int8_t>(*p++);
    for (int& v : s.group) v = static_cast<int8_t>(*p++);
    for (int& v : s.next) v = static_cast<int8_t>(*p++);
    for (int& v : s.squareRow) v = static_cast<int8_t>(*p++);
    s.groupRow = takeI32(p);
    s.groupsDealt = takeI32(p);
    s.score = takeI32(p);

    for (const auto& row : s.well)
        if (!std::all_of(row.begin(), row.end(), isCell)) return fail(why, "well colour out of range");
    for (const auto& row : s.store)
        if (!std::all_of(row.begin(), row.end(), isCell)) return fail(why, "store colour out of range");
    for (int c = 0; c < kColumns; ++c)
        if (s.group[c] < 0 || s.group[c] >= kColours || s.next[c] < 0 || s.next[c] >= kColours)
            return fail(why, "group colour out of range");
    // Between groups every column is settled and at most five rows are kept.
    std::array<int, kColumns> height{};
    for (int c = 0; c < kColumns; ++c) {
        int h = 0;
        while (h < kWellRows && s.well[h][c] != kEmpty) ++h;
        for (int r = h; r < kWellRows; ++r)
            if (s.well[r][c] != kEmpty) return fail(why, "square over a hole in column " + std::to_string(c));
        if (h > kVisibleRows) return fail(why, "more than five rows in the well");
        height[c] = h;
    }
    auto emptyRow = [](const std::array<int, kColumns>& row) {
        return std::all_of(row.begin(), row.end(), [](int v) { return v == kEmpty; });
    };
    bool storeEnded = false;
    for (const auto& row : s.store) {
        if (emptyRow(row)) storeEnded = true;
        else if (storeEnded) return fail(why, "stored row above an empty one");
    }
    if (s.groupRow < 0 || s.groupRow > kGroupStartRow) return fail(why, "group row " + std::to_string(s.groupRow));
    for (int c = 0; c < kColumns; ++c) {
        const int r = s.squareRow[c];
        // A square keeps falling with the group until the cell under it is taken.
        if (r < s.groupRow || r > kGroupStartRow || r < height[c] || (r > s.groupRow && r != height[c]))
            return fail(why, "falling square at row " + std::to_string(r) + " in column " + std::to_string(c));
    }
    if (s.groupsDealt < 1 || s.groupsDealt > kMaxSavedGroups)
        return fail(why, "groups dealt " + std::to_string(s.groupsDealt));
    if (s.score < 0 || s.score > kMaxSavedScore) return fail(why, "score " + std::to_string(s.score));
    out = s;
    return true;
}

}  // namespace colorsquares
