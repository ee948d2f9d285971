#include "engine/platform/TextureCache.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"

namespace qe {

TextureCache* TextureCache::create() { return createAutoreleased<TextureCache>(); }

TextureCache::~TextureCache() { waitForQuit(); }

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        jobs_.clear();
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = false;
    }
}

Texture2D* TextureCache::getPlaceholder() {
    if (!placeholder_) placeholder_ = Texture2D::createPlaceholder();
    return placeholder_.get();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        QE_LOGW("TextureCache: missing picture %s", path.c_str());
        return getPlaceholder();
    }
    auto data = FileUtils::getInstance().getDataFromFile(full);
    Texture2D* t = data ? Texture2D::createWithData(data->data(), data->size(), path) : nullptr;
    if (!t) {
        QE_LOGW("TextureCache: cannot decode picture %s: %s", path.c_str(), SDL_GetError());
        return getPlaceholder();
    }
    textures_[path] = t;
    fullPaths_[path] = full;
    return t;
}

namespace {
std::string normalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }
}  // namespace

void TextureCache::forgetFile(const std::string& fullPath) {
    const std::string written = normalPath(fullPath);
    for (auto it = fullPaths_.begin(); it != fullPaths_.end();) {
        if (normalPath(it->second) == written) {
            textures_.erase(it->first);
            it = fullPaths_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        // Already loaded: still answer asynchronously so callers see one behaviour.
        RefPtr<Texture2D> tex = it->second;
        Director::getInstance()->getScheduler()->performFunctionInMainThread([tex, callback] {
            if (callback) callback(tex.get());
        });
        return;
    }
    unbound_.erase(path);
    auto& waiters = waiting_[path];
    waiters.push_back(std::move(callback));
    if (waiters.size() > 1) return;  // a load of this picture is already queued
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{path, full, generation_});
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    cv_.notify_one();
}

void TextureCache::workerLoop() {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        SDL_Surface* surface = nullptr;
        std::vector<uint8_t> bytes;
        if (!job.fullPath.empty() && FileUtils::readWholeFile(job.fullPath, bytes))
            surface = Texture2D::decodeToSurface(bytes.data(), bytes.size());
        std::string key = job.key;
        std::string full = job.fullPath;
        uint64_t gen = job.generation;
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [this, key, full, surface, gen] { finishAsync(key, full, surface, gen); });
    }
}

void TextureCache::finishAsync(const std::string& key, const std::string& fullPath, SDL_Surface* surface,
                               uint64_t generation) {
    bool stale;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stale = generation != generation_;
    }
    auto waitIt = waiting_.find(key);
    std::vector<std::function<void(Texture2D*)>> callbacks;
    if (waitIt != waiting_.end()) {
        callbacks = std::move(waitIt->second);
        waiting_.erase(waitIt);
    }
    if (unbound_.count(key)) {
        unbound_.erase(key);
        callbacks.clear();
    }
    if (stale) callbacks.clear();
    Texture2D* tex = nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        tex = it->second.get();
        if (surface) SDL_FreeSurface(surface);
    } else if (surface) {
        tex = Texture2D::createWithSurface(surface, key);
        if (tex) {
            textures_[key] = tex;
            fullPaths_[key] = fullPath;
        }
    }
    if (!tex) {
        QE_LOGW("TextureCache: missing picture %s (async)", key.c_str());
        tex = getPlaceholder();
    }
    RefPtr<Texture2D> keep(tex);
    for (auto& cb : callbacks)
        if (cb) cb(tex);
}

void TextureCache::unbindImageAsync(const std::string& path) {
    if (waiting_.count(path)) unbound_.insert({path, 0});
}

void TextureCache::unbindAllImageAsync() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    for (auto& [k, v] : waiting_) unbound_.insert({k, 0});
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture) textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

bool TextureCache::hasTexture(const std::string& key) const { return textures_.count(key) != 0; }

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
    fullPaths_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    fullPaths_.clear();
}

}  // namespace qe
