#include "engine/platform/Application.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/View.h"

namespace qe {
namespace {
Application* g_app = nullptr;
std::mutex g_localeMutex;
std::function<std::string()> g_localeProvider;
}  // namespace

Application::Application() {
    if (g_app) QE_LOGW("Application: a second application replaces the first");
    g_app = this;
}

Application::~Application() {
    if (started_) shutdown();
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

bool Application::start(ApplicationDelegate& delegate, Backend& backend, const BackendConfig& config) {
    if (started_) shutdown();
    delegate_ = &delegate;
    backend_ = &backend;
    Director* d = Director::getInstance();
    if (!backend.start(config)) {
        QE_LOGE("Application: backend %s failed to start", backend.name().c_str());
        return false;
    }
    d->setBackend(&backend);
    d->getView()->setIMEHandler([this](bool on) {
        if (backend_) backend_->setTextInputActive(on);
    });
    started_ = true;
    background_ = false;
    if (!delegate.applicationDidFinishLaunching()) {
        QE_LOGE("Application: launch failed");
        shutdown();
        return false;
    }
    return true;
}

bool Application::step() {
    if (!started_) return false;
    Director* d = Director::getInstance();
    if (!backend_->pumpEvents()) return false;
    float interval = d->getAnimationInterval();
    float dt = backend_->nextFrameDelta(interval);
    if (d->isAnimating()) {
        d->mainLoop(dt);
        if (backend_->wantsPicture()) backend_->present();
    } else {
        // Stopped (e.g. in the background): keep serving main-thread work, no frame.
        d->getScheduler()->runFunctionsFromMainThread();
    }
    backend_->waitForNextFrame(interval);
    return !d->isEnding();
}

int Application::run(ApplicationDelegate& delegate, Backend& backend, const BackendConfig& config) {
    if (!start(delegate, backend, config)) return 1;
    while (step()) {
    }
    shutdown();
    return 0;
}

void Application::shutdown() {
    if (!started_) return;
    if (delegate_) delegate_->applicationWillTerminate();
    Director* d = Director::getInstance();
    d->reset();
    d->getView()->setIMEHandler(nullptr);
    d->setBackend(nullptr);
    if (backend_) backend_->shutdown();
    started_ = false;
    delegate_ = nullptr;
    backend_ = nullptr;
}

void Application::enterBackground() {
    if (!started_ || background_) return;
    background_ = true;
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!started_ || !background_) return;
    background_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

void Application::setAnimationInterval(float seconds) { Director::getInstance()->setAnimationInterval(seconds); }

void Application::setLocaleProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(g_localeMutex);
    g_localeProvider = std::move(provider);
}

std::string Application::getLocale() {
    std::function<std::string()> provider;
    {
        std::lock_guard<std::mutex> lock(g_localeMutex);
        provider = g_localeProvider;
    }
    std::string loc;
    if (provider) loc = provider();
    if (loc.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                loc = v;
                break;
            }
        }
    }
    auto cut = loc.find_first_of(".@");
    if (cut != std::string::npos) loc = loc.substr(0, cut);
    for (auto& c : loc)
        if (c == '-') c = '_';
    if (loc.empty() || loc == "C" || loc == "POSIX") loc = "en_US";
    return loc;
}

std::string Application::getCurrentLanguageCode() {
    std::string loc = getLocale();
    auto us = loc.find('_');
    std::string code = us == std::string::npos ? loc : loc.substr(0, us);
    for (auto& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
    return code.empty() ? "en" : code;
}

LanguageType Application::getCurrentLanguage() {
    const std::string c = getCurrentLanguageCode();
    if (c == "zh") return LanguageType::CHINESE;
    if (c == "en") return LanguageType::ENGLISH;
    if (c == "fr") return LanguageType::FRENCH;
    if (c == "it") return LanguageType::ITALIAN;
    if (c == "de") return LanguageType::GERMAN;
    if (c == "es") return LanguageType::SPANISH;
    if (c == "ru") return LanguageType::RUSSIAN;
    if (c == "ko") return LanguageType::KOREAN;
    if (c == "ja") return LanguageType::JAPANESE;
    if (c == "hu") return LanguageType::HUNGARIAN;
    if (c == "pt") return LanguageType::PORTUGUESE;
    if (c == "ar") return LanguageType::ARABIC;
    return LanguageType::ENGLISH;
}

int Application::getCurrentLanguageEx() {
    const std::string loc = getLocale();
    auto starts = [&](const char* p) { return loc.rfind(p, 0) == 0; };
    if (starts("zh_TW") || starts("zh_HK")) return 2;
    if (starts("zh_")) return 1;
    if (starts("es_MX")) return 5;
    if (starts("es_")) return 4;
    if (starts("ja_")) return 3;
    return 0;
}

}  // namespace qe
