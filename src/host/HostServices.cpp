#include "host/HostServices.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "host/DesktopHost.h"

namespace host {
namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<HostServices> services;
    bool servicesBuiltHere = false;  // the desktop host services() made from the override
    MainThreadPoster poster;
    NativeHandlers handlers;
    std::function<void()> terminate;
    std::shared_ptr<HostPresenter> presenter;
    std::string configPath;
    std::string languageOverride;
    int nextShareId = 1;
    std::unordered_map<int, ShareCallback> shareCallbacks;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<HostServices> services() {
    Registry& r = registry();
    std::string path, lang;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.services) return r.services;
        path = r.configPath;
        lang = r.languageOverride;
    }
    // Built outside the lock: the desktop host reads files and the settings store.
    auto desktop = DesktopHost::create(path, lang);
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.services) {
        r.services = std::move(desktop);
        r.servicesBuiltHere = true;
    }
    return r.services;
}

void installServices(std::shared_ptr<HostServices> services) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.services = std::move(services);
    r.servicesBuiltHere = false;
}

void setMainThreadPoster(MainThreadPoster poster) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.poster = std::move(poster);
}

void postToMainThread(std::function<void()> work) {
    if (!work) return;
    MainThreadPoster poster;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        poster = r.poster;
    }
    if (poster) {
        poster(std::move(work));
    } else {
        work();
    }
}

void setNativeHandlers(NativeHandlers handlers) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.handlers = std::move(handlers);
}

void runNativeShareApp() {
    std::function<void()> h;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        h = r.handlers.shareApp;
    }
    if (h) {
        postToMainThread(std::move(h));
    } else {
        QE_LOGW("host: nativeShareApp without a handler");
    }
}

void runNativeAfterComment() {
    std::function<void()> h;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        h = r.handlers.afterComment;
    }
    if (h) {
        postToMainThread(std::move(h));
    } else {
        QE_LOGW("host: nativeAfterComment without a handler");
    }
}

void setAppTerminator(std::function<void()> terminate) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.terminate = std::move(terminate);
}

void terminateApp() {
    std::function<void()> t;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        t = r.terminate;
    }
    if (t) {
        t();
    } else {
        QE_LOGE("host: the application should end, but no terminator is installed");
    }
}

int registerShareCallback(ShareCallback callback) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int id = r.nextShareId++;
    if (r.nextShareId <= 0) r.nextShareId = 1;
    if (callback) r.shareCallbacks[id] = std::move(callback);
    return id;
}

void deliverShareResult(int requestId, int state, int platform) {
    ShareCallback cb;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.shareCallbacks.find(requestId);
        if (it == r.shareCallbacks.end()) {
            QE_LOGW("host: share result %d for unknown request %d ignored", state, requestId);
            return;
        }
        cb = std::move(it->second);
        r.shareCallbacks.erase(it);
    }
    if (state != kShareSuccess && state != kShareFailure && state != kShareCancel) {
        QE_LOGW("host: share state %d unknown, reported as failure", state);
        state = kShareFailure;
    }
    postToMainThread([cb = std::move(cb), state, platform] { cb(state, platform); });
}

void setPresenter(std::shared_ptr<HostPresenter> p) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.presenter = std::move(p);
}

std::shared_ptr<HostPresenter> presenter() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.presenter;
}

void setDesktopHostConfigPath(const std::string& path) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.configPath = path;
}

std::string desktopHostConfigPath() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.configPath;
}

void setDesktopLanguageOverride(const std::string& lang) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The desktop host built here for another language is built again at the next call; a host
    // the platform (or a test) installed keeps its own locale.
    if (lang != r.languageOverride && r.servicesBuiltHere) r.services.reset();
    r.languageOverride = lang;
}

std::string desktopLanguageOverride() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.languageOverride;
}

}  // namespace host
