// The application's side of common/ScreenServices.h: the sounds through SoundManager, the
// background and the start menu through StartUI.
#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "common/ScreenServices.h"
#include "engine/platform/Director.h"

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
    void goToStartMenu() override { qe::Director::getInstance()->replaceScene(StartUI::createScene()); }
};

}  // namespace

ScreenServices& screenServices() {
    static AppScreenServices services;
    return services;
}
