#pragma once
// The chess start menu: one button per mode (computer, two players, challenges, dark chess), the
// statistics, the guide, sharing and feedback, and the way to the hall of casual games.
#include <string>

#include "engine/scene/Layer.h"
#include "host/HostServices.h"

namespace qe {
class Scene;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace qe

extern std::string SystemLanguage;  // "zh" or "en"

class StartUI : public qe::Layer {
public:
    static qe::Scene* createScene();
    static StartUI* create();
    bool init() override;
    void onEnter() override;

    // A full-screen background: file centred in the visible area, z-order -1.
    static qe::Sprite* createSpriteIPAD(qe::Node* node, const std::string& file);

    void touchButton(int tag, int eventType);
    void clickPlayModeBtn();
    bool isGuaidPlayerLayer(const std::string& text);
    void onBackKey();

    // Sharing, used by the start menu and the chess panels.
    static void shareMyGame(const std::string& text);
    static void sharetheGamePlat(int platform);
    static host::ShareCallback shareResultHandler();
    // 20 gold and the lifted prop limits; a successful share runs it at most once a day
    // (kestrin::common::checkShare).
    static void shareReward();
    // The result's share text (Chinese systems only; empty otherwise).
    static std::string resultShareText(int result);
    static bool isChineseSystem();

    // Whether the selected puzzle is the last of its catalogue (the result panel hides Next).
    static bool isLastPuzzle();
    // The puzzle after `path` (the one being played); "" when the rating dialog opened instead.
    static std::string nextPuzzleAfter(const std::string& path);

private:
    qe::ui::Widget* root = nullptr;
};
