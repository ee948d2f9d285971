#pragma once
// The recommended-apps page: the start menu pushes its scene; the page shows the apps saved in
// "CommendApp.db" at once, asks the app-information server for the list on a worker thread
// (the frame never waits), saves what comes and downloads the missing pictures. Pressing an
// app's row or download button opens its download address.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "earn/logic/ServerCall.h"
#include "engine/scene/Scene.h"
#include "games/common/CasualPopup.h"
#include "rewards/logic/CommendAppDb.h"

namespace ns_common {

class CMoreExcitingLayer : public CasualPopup {
public:
    static constexpr const char* kLayout = "moregame/CMoreExcitingLayer.json";
    static constexpr const char* kPageName = "MoreExcitingScene";

    static CMoreExcitingLayer* create();
    bool setup();
    void onEnter() override;
    void onExit() override;
    // Logs the press and opens the app's download address.
    void openApp(size_t index);
    // Back button and back key: leaves the page.
    void leave();
    const std::vector<RecommendApp>& shownApps() const { return apps_; }
    int picturesShown() const { return picturesShown_; }
    // True once the server's answer (or failure) came in.
    bool answered() const { return answered_; }

    struct Pending;  // the worker's result, shared with it

private:
    void show(std::vector<RecommendApp> apps);
    void rebuild();
    void poll();

    std::unique_ptr<CommendAppDb> db_;
    std::shared_ptr<Pending> pending_;
    // The app-list request's thread: left with the page, cut at quit like every server call.
    earn::ServerCall call_;
    std::vector<RecommendApp> apps_;
    int picturesShown_ = 0;
    bool answered_ = false;
};

class CMoreExcitingScene : public qe::Scene {
public:
    static CMoreExcitingScene* create();
    bool init() override;
    // Pushes a new page over the running scene.
    static void open();
    CMoreExcitingLayer* layer() const { return layer_; }

private:
    CMoreExcitingLayer* layer_ = nullptr;
};

}  // namespace ns_common
