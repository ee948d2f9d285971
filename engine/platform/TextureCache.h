#pragma once
// Pictures by name, resolved through the file search paths. A missing or undecodable picture
// gives the placeholder texture and a log line, never null.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Texture2D.h"

namespace qe {

class TextureCache : public Ref {
public:
    static TextureCache* create();
    bool init() { return true; }
    ~TextureCache() override;

    // Loads now (or returns the cached texture). Never null.
    Texture2D* addImage(const std::string& path);
    // Decodes on a worker thread; the callback runs on the main thread (through the scheduler)
    // with the texture (the placeholder when the picture is missing).
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    // Registers an existing texture under a key.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    bool hasTexture(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // A picture file was written again (a screenshot under a fixed name): the textures loaded from
    // it are dropped, so the next use reads the new picture. Sprites already showing it keep the
    // old one.
    void forgetFile(const std::string& fullPath);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // The shared placeholder.
    Texture2D* getPlaceholder();
    // Joins the worker (pending loads are dropped).
    void waitForQuit();

private:
    struct Job {
        std::string key;
        std::string fullPath;
        uint64_t generation;
    };
    void workerLoop();
    void finishAsync(const std::string& key, const std::string& fullPath, SDL_Surface* surface, uint64_t generation);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, std::string> fullPaths_;  // key -> the file it was read from
    RefPtr<Texture2D> placeholder_;
    std::map<std::string, std::vector<std::function<void(Texture2D*)>>> waiting_;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool quit_ = false;
    uint64_t generation_ = 1;                  // guarded by mutex_; bumped by unbindAllImageAsync
    std::map<std::string, uint64_t> unbound_;  // main thread only
    std::thread worker_;
};

}  // namespace qe
