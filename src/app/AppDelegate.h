#pragma once
// The application: what the engine calls at launch, when the game goes to the background and
// comes back, and before it ends.
#include "app/AppOptions.h"
#include "engine/platform/Application.h"

class AppDelegate : public qe::ApplicationDelegate {
public:
    explicit AppDelegate(AppOptions options) : options(std::move(options)) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

private:
    AppOptions options;
};
