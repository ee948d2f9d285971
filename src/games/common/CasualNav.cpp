#include "games/common/CasualNav.h"

#include "app/AppLang.h"
#include "app/StartUI.h"
#include "engine/platform/Director.h"
#include "engine/scene/Transition.h"
#include "games/common/CGuideUI.h"
#include "games/common/CasualPopupTags.h"
#include "games/hall/StartScene.h"
#include "rank_ui/RankScene.h"

using namespace qe;

namespace casual {

void goHall() {
    Scene* hall = StartScene::createScene();
    if (!hall) return;
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, hall, Color3B{30, 30, 30}));
}

void openRanking() {
    Scene* rank = RankScene::createScene();
    if (!rank) return;
    Director::getInstance()->pushScene(TransitionFade::create(1.0f, rank, Color3B{30, 30, 30}));
}

void shareGame(int) { StartUI::shareMyGame(Ln_Share_Content); }

Node* openGuideOf(Node* game) {
    if (!game) return nullptr;
    const char* folder = nullptr;
    switch (game->getTag()) {
        case casual_layer_tags::kBlockPlacing: folder = "guide_free"; break;
        case casual_layer_tags::kStarPopping: folder = "guide_clean"; break;
        case casual_layer_tags::kHexagon: folder = "guide_hex"; break;
        default: return nullptr;
    }
    // The pause panel names its guide pages with the extension "png"; the games' own help
    // buttons show the same pages as "jpg", which are the ones drawn.
    auto done = [](CGuideUI* g) { g->removeFromParentLater(); };
    CGuideUI* guide = CGuideUI::create(folder, done, "", "png");
    if (!guide) guide = CGuideUI::create(folder, done, "", "jpg");
    if (guide) game->addChild(guide, 9999);
    return guide;
}

}  // namespace casual
