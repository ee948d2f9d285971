#include "host/DesktopHostConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>

namespace host {
namespace {

using rapidjson::Value;

// The member `name`, or null. (Iterator comparisons of RapidJSON's members are ambiguous under
// C++20's rewritten operators; lookups by name and index avoid them.)
const Value* member(const Value& obj, const char* name) { return obj.HasMember(name) ? &obj[name] : nullptr; }

void readString(const Value& obj, const char* name, std::string& field, std::vector<std::string>& problems) {
    const Value* v = member(obj, name);
    if (!v) return;
    if (!v->IsString()) {
        problems.push_back(std::string("\"") + name + "\" is not a text");
        return;
    }
    field.assign(v->GetString(), v->GetStringLength());
}

void readBool(const Value& obj, const char* name, bool& field, std::vector<std::string>& problems) {
    const Value* v = member(obj, name);
    if (!v) return;
    if (!v->IsBool()) {
        problems.push_back(std::string("\"") + name + "\" is not true or false");
        return;
    }
    field = v->GetBool();
}

void readInt(const Value& obj, const char* name, int lo, int hi, int& field, std::vector<std::string>& problems) {
    const Value* v = member(obj, name);
    if (!v) return;
    if (!v->IsInt() || v->GetInt() < lo || v->GetInt() > hi) {
        problems.push_back(std::string("\"") + name + "\" is not an integer from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
        return;
    }
    field = v->GetInt();
}

// Online parameters are texts on the host; numbers are accepted as written for convenience.
bool paramText(const Value& v, std::string& out) {
    if (v.IsString()) {
        out.assign(v.GetString(), v.GetStringLength());
        return true;
    }
    if (v.IsInt64()) {
        out = std::to_string(v.GetInt64());
        return true;
    }
    if (v.IsNumber()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v.GetDouble());
        out = buf;
        return true;
    }
    return false;
}

}  // namespace

bool parseDesktopHostConfig(std::string_view text, DesktopHostConfig& out, std::vector<std::string>& problems) {
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack. Invalid UTF-8 is malformed.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        problems.push_back(std::string("malformed JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                           rapidjson::GetParseError_En(doc.GetParseError()));
        out = DesktopHostConfig{};
        return false;
    }
    if (!doc.IsObject()) {
        problems.push_back("the configuration is not a JSON object");
        out = DesktopHostConfig{};
        return false;
    }
    DesktopHostConfig cfg;
    if (const Value* params = member(doc, "onlineParams")) {
        if (!params->IsObject()) {
            problems.push_back("\"onlineParams\" is not an object");
        } else {
            for (rapidjson::SizeType i = 0; i < params->MemberCount(); ++i) {
                const auto& m = *(params->MemberBegin() + i);
                std::string key(m.name.GetString(), m.name.GetStringLength());
                std::string value;
                if (paramText(m.value, value)) {
                    cfg.onlineParams[key] = value;
                } else {
                    problems.push_back("online parameter \"" + key + "\" is not a text or number");
                }
            }
        }
    }
    readString(doc, "verType", cfg.verType, problems);
    readString(doc, "locale", cfg.locale, problems);
    readString(doc, "packageName", cfg.packageName, problems);
    readString(doc, "version", cfg.version, problems);
    readString(doc, "channel", cfg.channel, problems);
    readString(doc, "rankingServer", cfg.rankingServer, problems);
    readString(doc, "appInfoServer", cfg.appInfoServer, problems);
    readInt(doc, "rankingPort", 1, 65535, cfg.rankingPort, problems);
    readInt(doc, "appInfoPort", 1, 65535, cfg.appInfoPort, problems);
    readString(doc, "deviceId", cfg.deviceId, problems);
    readInt(doc, "shareState", 1, 3, cfg.shareState, problems);
    readInt(doc, "sharePlatform", 0, 1000000, cfg.sharePlatform, problems);
    readBool(doc, "wifi", cfg.wifi, problems);
    readBool(doc, "adsWall", cfg.adsWall, problems);
    readBool(doc, "initGame", cfg.initGame, problems);
    out = std::move(cfg);
    return true;
}

std::string localeFromEnvironmentValue(std::string_view value) {
    size_t end = value.find_first_of(".@");
    std::string_view v = value.substr(0, end);
    if (v.empty() || v == "C" || v == "POSIX") return {};
    return std::string(v);
}

}  // namespace host
