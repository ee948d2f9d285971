// The application's side of common/ScreenServices.h: the sounds through SoundManager, the
// background and the start menu through StartUI.
#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "app/StartUITags.h"
#include "common/ScreenServices.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace {

class AppScreenServices : public ScreenServices {
public:
    void playButtonSound() override { SoundManager::getInstance()->playEffectBtn1(); }
    void playSound(const char* file) override { SoundManager::getInstance()->playEffect(file); }
    void playGameMusic() override { SoundManager::getInstance()->PlayDefaultBackGround(); }
    void stopMusic() override { SoundManager::getInstance()->stopBackgroundSound(); }
    qe::Sprite* addBackground(qe::Node* screen, const std::string& file) override {
        return StartUI::createSpriteIPAD(screen, file);
    }
    void goToStartMenu() override {
        // A game opened from the start menu lies over it on the stack: go back down to it and
        // put a fresh menu in its place, so a player going to and fro never piles menus up.
        qe::Director* director = qe::Director::getInstance();
        const int level = director->sceneStackLevelWhere([](qe::Scene* scene) {
            return dynamic_cast<StartUI*>(scene->getChildByTag(startui_tags::kStartLayer)) != nullptr;
        });
        if (level > 0) director->popToSceneStackLevel(level);
        director->replaceScene(StartUI::createScene());
    }
};

}  // namespace

ScreenServices& screenServices() {
    static AppScreenServices services;
    return services;
}
