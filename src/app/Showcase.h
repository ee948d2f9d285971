#pragma once
// The engine showcase: the application the qelvar binary runs until the game's start menu
// takes its place. One scene built from "showcase/showcase.json" plus a few nodes made in code:
// a background picture, Chinese and English text, buttons (one counts taps into a label), a
// sprite running an action sequence, a list view, a page view, a text field, a slider and a
// check box.
#include <memory>

#include "app/AppOptions.h"
#include "engine/platform/Application.h"

namespace qe {
class Scene;
}

namespace showcase {

// Tags the automation scripts and tests use.
constexpr int kSceneTag = 99;
constexpr int kTapButtonTag = 10;
constexpr int kResetButtonTag = 11;
constexpr int kStatusLabelTag = 20;
constexpr int kClockAtlasTag = 30;
constexpr int kListTag = 40;
constexpr int kPagesTag = 50;
constexpr int kPageLabelTag = 51;
constexpr int kTextFieldTag = 61;
constexpr int kSpriteTag = 90;
constexpr int kLifecycleLabelTag = 91;

// The status text after `taps` taps.
std::string statusText(int taps);

// Builds the showcase scene (null when the layout file is missing).
qe::Scene* createScene();

class ShowcaseDelegate : public qe::ApplicationDelegate {
public:
    explicit ShowcaseDelegate(const AppOptions& options) : options_(options) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    AppOptions options_;
};

}  // namespace showcase
