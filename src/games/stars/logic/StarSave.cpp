#include "games/stars/logic/StarSave.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string encodeStarSave(const StarSaveData& d) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("SavePositionPre");
    w.String(d.positionBefore.c_str(), rapidjson::SizeType(d.positionBefore.size()));
    w.Key("SavePosition");
    w.String(d.position.c_str(), rapidjson::SizeType(d.position.size()));
    w.Key("SaveScore");
    w.Int(d.score);
    w.Key("SaveScorePre");
    w.Int(d.scoreBefore);
    w.Key("SaveHP");
    w.Int(d.hp);
    w.Key("SaveHPPre");
    w.Int(d.hpBefore);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

bool readText(const rapidjson::Value& doc, const char* key, std::string& out) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) return true;
    if (!it->value.IsString()) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool readInt(const rapidjson::Value& doc, const char* key, int& out) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) return true;
    if (!it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

}  // namespace

bool decodeStarSave(const char* text, size_t length, StarSaveData& data) {
    rapidjson::Document doc;
    doc.Parse(text, length);
    if (doc.HasParseError() || !doc.IsObject()) return false;
    StarSaveData d;
    if (!readText(doc, "SavePositionPre", d.positionBefore) || !readText(doc, "SavePosition", d.position) ||
        !readInt(doc, "SaveScore", d.score) || !readInt(doc, "SaveScorePre", d.scoreBefore) ||
        !readInt(doc, "SaveHP", d.hp) || !readInt(doc, "SaveHPPre", d.hpBefore))
        return false;
    data = std::move(d);
    return true;
}
