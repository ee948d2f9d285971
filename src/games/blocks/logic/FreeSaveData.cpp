#include "games/blocks/logic/FreeSaveData.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string encodeFreeSave(const SAVE_DATA_VALUE& v, const FreeSaveKeys& keys) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key(keys.saveFlagKey);
    w.Bool(v.saved);
    w.Key(keys.currentScoreKey);
    w.Int(v.score);
    w.Key(keys.bestScoreKey);
    w.Int(v.bestScore);
    w.Key(keys.arraysKey);
    w.StartArray();
    for (int8_t c : v.cells) w.Int(c);
    w.EndArray();
    w.Key(keys.shapeIdKey);
    w.StartArray();
    for (int id : v.shapes) w.Int(id);
    w.EndArray();
    w.EndObject();
    return {buf.GetString(), buf.GetSize()};
}

namespace {

bool readInt(const rapidjson::Value& obj, const char* key, int& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

FreeSaveStatus damaged(SAVE_DATA_VALUE& out, int best, std::string& why, const char* fault) {
    out = SAVE_DATA_VALUE{};
    out.bestScore = best;
    why = fault;
    return FreeSaveStatus::Damaged;
}

}  // namespace

FreeSaveStatus decodeFreeSave(std::string_view text, SAVE_DATA_VALUE& out, std::string& why, const FreeSaveKeys& keys) {
    out = SAVE_DATA_VALUE{};
    why.clear();
    if (text.empty()) return FreeSaveStatus::Missing;
    rapidjson::Document parsed;
    parsed.Parse(text.data(), text.size());
    // Read through a const view: rapidjson's mutable member iterators compare ambiguously in C++20.
    const rapidjson::Document& doc = parsed;
    if (doc.HasParseError() || !doc.IsObject()) return damaged(out, 0, why, "not a JSON object");
    int best = 0;
    if (!readInt(doc, keys.bestScoreKey, best) || best < 0) best = 0;
    auto flag = doc.FindMember(keys.saveFlagKey);
    if (flag == doc.MemberEnd() || !flag->value.IsBool()) return damaged(out, best, why, "no save flag");
    int score = 0;
    if (!readInt(doc, keys.currentScoreKey, score) || score < 0) return damaged(out, best, why, "bad score");
    if (!flag->value.GetBool()) {
        out.bestScore = best;
        return FreeSaveStatus::Ok;
    }
    auto arrays = doc.FindMember(keys.arraysKey);
    if (arrays == doc.MemberEnd() || !arrays->value.IsArray()) return damaged(out, best, why, "no board");
    if (arrays->value.Size() != FreeBoard::kCells) return damaged(out, best, why, "board not 100 cells");
    SAVE_DATA_VALUE v;
    v.saved = true;
    v.score = score;
    v.bestScore = best;
    for (rapidjson::SizeType i = 0; i < FreeBoard::kCells; ++i) {
        const auto& c = arrays->value[i];
        if (!c.IsInt() || c.GetInt() < 0 || c.GetInt() > 127)
            return damaged(out, best, why, "board colour out of range");
        int colour = c.GetInt();
        v.cells[i] = int8_t(colour > 5 ? colour % 5 + 1 : colour);
    }
    auto ids = doc.FindMember(keys.shapeIdKey);
    if (ids == doc.MemberEnd() || !ids->value.IsArray() || ids->value.Size() != 3)
        return damaged(out, best, why, "offer not 3 slots");
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        const auto& id = ids->value[i];
        if (!id.IsInt() || id.GetInt() < 0 || id.GetInt() > 35) return damaged(out, best, why, "shape id out of range");
        v.shapes[i] = id.GetInt();
    }
    out = v;
    return FreeSaveStatus::Ok;
}

SAVE_DATA_VALUE freeGuideRecord() {
    static constexpr int8_t kRow0[10] = {7, 0, 0, 7, 7, 7, 7, 7, 7, 7};
    static constexpr int8_t kRow2[10] = {5, 5, 5, 5, 5, 6, 0, 0, 5, 5};
    static constexpr int8_t kUpper[10] = {0, 0, 0, 0, 0, 6, 5, 0, 0, 0};
    SAVE_DATA_VALUE v;
    v.saved = true;
    v.shapes = {2, 10, 4};
    for (int r = 0; r < FreeBoard::kRows; ++r) {
        const int8_t* row = r == 0 ? kRow0 : r == 1 ? nullptr : r == 2 ? kRow2 : kUpper;
        for (int c = 0; c < FreeBoard::kColumns; ++c) v.cells[r * FreeBoard::kColumns + c] = row ? row[c] : 0;
    }
    return v;
}

BoardCell freeGuideTarget(int step) {
    static constexpr BoardCell kTargets[kFreeGuideSteps] = {{0, 1}, {0, 5}, {2, 5}};
    return kTargets[step < 0 ? 0 : step >= kFreeGuideSteps ? kFreeGuideSteps - 1 : step];
}
