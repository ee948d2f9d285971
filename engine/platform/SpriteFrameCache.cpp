#include "engine/platform/SpriteFrameCache.h"

#include <rapidjson/document.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/TextureCache.h"

namespace qe {
namespace {
// Member lookups without comparing RapidJSON iterators (ambiguous under C++20 rules).
const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) {
    return obj.IsObject() && obj.HasMember(key) ? &obj[key] : nullptr;
}

double num(const rapidjson::Value& obj, const char* key, double def) {
    const rapidjson::Value* v = member(obj, key);
    if (!v || !v->IsNumber()) return def;
    double d = v->GetDouble();
    return std::isfinite(d) ? d : def;
}

std::string pngBeside(const std::string& file) {
    auto dot = file.find_last_of('.');
    auto slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ".png";
    return file.substr(0, dot) + ".png";
}

std::string dirOf(const std::string& file) {
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives for the process
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& file) { return addSpriteFramesWithFile(file, ""); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& file, const std::string& textureFile) {
    auto text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        QE_LOGE("SpriteFrameCache: missing atlas description %s", file.c_str());
        return false;
    }
    return addSpriteFramesWithData(*text, textureFile, file);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& json, const std::string& textureFile,
                                               const std::string& sourceName) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        QE_LOGE("SpriteFrameCache: %s is not a valid atlas description", sourceName.c_str());
        return false;
    }
    std::string texName = textureFile;
    if (texName.empty()) {
        const rapidjson::Value* t = member(doc, "texture");
        if (t && t->IsString()) {
            texName = t->GetString();
            // A bare name is taken beside the description.
            if (!FileUtils::getInstance().isFileExist(texName) &&
                FileUtils::getInstance().isFileExist(dirOf(sourceName) + texName))
                texName = dirOf(sourceName) + texName;
        } else {
            texName = pngBeside(sourceName);
        }
    }
    const rapidjson::Value* frames = member(doc, "frames");
    if (!frames || !frames->IsObject()) {
        QE_LOGE("SpriteFrameCache: %s has no \"frames\" object", sourceName.c_str());
        return false;
    }
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(texName);
    const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
    auto& names = byFile_[sourceName];
    bool ok = true;
    const size_t count = frames->MemberCount();
    const auto* first = count ? &*frames->MemberBegin() : nullptr;
    for (size_t i = 0; i < count; ++i) {
        const auto& m = first[i];
        if (!m.value.IsObject()) {
            QE_LOGW("SpriteFrameCache: %s: frame %s is not an object", sourceName.c_str(), m.name.GetString());
            ok = false;
            continue;
        }
        float x = float(num(m.value, "x", 0)), y = float(num(m.value, "y", 0));
        float w = float(num(m.value, "w", 0)), h = float(num(m.value, "h", 0));
        if (!(w > 0 && h > 0 && x >= 0 && y >= 0)) {
            QE_LOGW("SpriteFrameCache: %s: frame %s has a bad rect", sourceName.c_str(), m.name.GetString());
            ok = false;
            continue;
        }
        if (!tex->isPlaceholder() && (x + w > tw || y + h > th)) {
            QE_LOGW("SpriteFrameCache: %s: frame %s lies outside the picture", sourceName.c_str(), m.name.GetString());
            ok = false;
            continue;
        }
        Rect rect(x, y, w, h);
        if (tex->isPlaceholder()) rect = Rect(0, 0, tw, th);
        Vec2 offset(float(num(m.value, "offsetX", 0)), float(num(m.value, "offsetY", 0)));
        Size original(float(num(m.value, "sourceW", w)), float(num(m.value, "sourceH", h)));
        if (!(original.width >= w && original.height >= h)) original = Size(w, h);
        SpriteFrame* f = SpriteFrame::createWithTexture(tex, rect, offset, original);
        if (!f) continue;
        std::string name = m.name.GetString();
        frames_[name] = f;
        names.push_back(name);
    }
    return ok;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::addSpriteFrameFromFile(const std::string& file) {
    SpriteFrame* f = SpriteFrame::create(file);
    if (f) frames_[file] = f;
    return f;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* f = findSpriteFrame(name)) return f;
    if (FileUtils::getInstance().isFileExist(name)) return addSpriteFrameFromFile(name);
    QE_LOGW("SpriteFrameCache: no sprite frame named %s", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& file) const { return byFile_.count(file) != 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& file) {
    auto it = byFile_.find(file);
    if (it == byFile_.end()) return;
    for (const auto& n : it->second) frames_.erase(n);
    byFile_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getReferenceCount() == 1) it = frames_.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    byFile_.clear();
}

}  // namespace qe
