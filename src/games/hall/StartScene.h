#pragma once
// The hall of the casual games: one button per game over a night sky with twinkling stars, and
// the way back to the chess start menu. A game button copies the game's mode row into
// CurGameSet and replaces the hall with the game's scene.
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace qe {
class Scene;
class Sprite;
}  // namespace qe

class StartScene : public qe::Layer {
public:
    // A new scene (tag hall_tags::kScene) holding one hall; every casual game's home action
    // replaces its scene with it.
    static qe::Scene* createScene();
    static StartScene* create();
    bool init() override;
    void onEnter() override;

    using TouchType = qe::ui::Widget::TouchEventType;
    void startCallBack(qe::Ref* sender, TouchType type);
    void tetriCallBack(qe::Ref* sender, TouchType type);
    void ColorModeCallBack(qe::Ref* sender, TouchType type);
    void CleanModeCallBack(qe::Ref* sender, TouchType type);
    void HexCallBack(qe::Ref* sender, TouchType type);
    void feedbackCallBack(qe::Ref* sender, TouchType type);
    void onKeyReleased(int keyCode);

    // How a game's scene replaces the hall.
    enum class Entry { Grey, Black, Cut };
    // Opens `scene`; a scene that could not be built (null) is logged and the hall stays.
    static void openGame(qe::Scene* scene, Entry entry);
    static void backToStartMenu();

    int getStarCount() const { return starCount_; }

private:
    void initUI();
    void addStars();
    void twinkle(qe::Sprite* star);

    int starCount_ = 0;
};
