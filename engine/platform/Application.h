#pragma once
// The process-wide application: runs the delegate's lifecycle over a backend.
//   Application app; MyDelegate d; return app.run(d, backend);
// Test drivers use start / step / shutdown to run frame by frame.
#include <functional>
#include <string>

#include "engine/platform/Backend.h"

namespace qe {

enum class LanguageType {
    ENGLISH,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    OTHER
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Set up the view and the first scene; false ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Last call before the engine shuts down.
    virtual void applicationWillTerminate() {}
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    // The live application (null when none exists).
    static Application* getInstance();

    // start, then step until the director ends or the backend reports quit, then shutdown.
    // Returns the process exit code.
    int run(ApplicationDelegate& delegate, Backend& backend, const BackendConfig& config = {});
    bool start(ApplicationDelegate& delegate, Backend& backend, const BackendConfig& config = {});
    // One frame; false once the run should end.
    bool step();
    void shutdown();
    bool isRunning() const { return started_; }

    // Lifecycle notifications (the backend calls these on focus/minimise; test drivers too).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    void setAnimationInterval(float seconds);

    // ---- language ----
    // The locale text "language_COUNTRY" (e.g. "zh_CN"); from the provider when set (the host
    // services), else from LANG/LC_ALL, else "en_US".
    static std::string getLocale();
    static void setLocaleProvider(std::function<std::string()> provider);
    static LanguageType getCurrentLanguage();
    // Two-letter code, e.g. "zh", "en".
    static std::string getCurrentLanguageCode();
    // 1 simplified Chinese, 2 traditional Chinese (zh_TW, zh_HK), 3 Japanese, 5 es_MX,
    // 4 other Spanish, 0 otherwise.
    static int getCurrentLanguageEx();

private:
    ApplicationDelegate* delegate_ = nullptr;
    Backend* backend_ = nullptr;
    bool started_ = false;
    bool background_ = false;
};

}  // namespace qe
