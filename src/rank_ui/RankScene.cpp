#include "rank_ui/RankScene.h"

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "games/hall/logic/GameSet.h"
#include "net/GameBaseInfo.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/TextFieldTTFWithCursor.h"

using namespace qe;

namespace {

constexpr int kStars = 28;
constexpr int kStarDepth = 0;

float randomIn(int min, int max) { return float(PUB_GetRandWithRange(min, max)); }

}  // namespace

Scene* RankScene::createScene() {
    auto* layer = new RankScene();
    if (!layer->initScene()) {
        delete layer;
        return nullptr;
    }
    return sceneFor(layer, rank_layout::kRankSceneTag, rank_layout::kRankLayerTag);
}

bool RankScene::initScene() {
    RankLook look;
    look.folder = "rank";
    look.loadingText = Ln_Loading;
    look.emptyNameToast = Ln_EmptyNewName;
    look.tooLongToast = Ln_MaxNewName;
    look.nameBytes = kNameBytes;
    const Color3B user{236, 236, 255}, mine{255, 214, 92};
    for (int i = 0; i < 3; ++i) {
        look.user[i] = user;
        look.mine[i] = mine;
    }
    look.modifyNameScore = Color3B{40, 40, 60};
    look.cursor = Color3B{40, 40, 60};
    if (!initRankLayer(look)) return false;
    // The night sky of the hall behind the list.
    if (auto* bg = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(this, rank_layout::kBackground))) {
        bg->loadTexture("rank/ico_bg.jpg");
    }
    addStars();
    return true;
}

int RankScene::sendRequest() { return CGameBaseInfo::SendCmdForGetMyPostion(CurGameSet.gameId, 0, "rank"); }

TextFieldTTFWithCursor* RankScene::makeField() { return CTextFieldMyTTF::create(Ln_InputNewName, 32); }

void RankScene::addStars() {
    // Inside the layout, just above its background picture and below the header, the list and
    // the panels.
    Node* sky = this;
    if (ui::Widget* layout = root()) {
        if (auto* bg = ui::Helper::seekWidgetByName(layout, rank_layout::kBackground)) bg->setLocalZOrder(-2);
        sky = Node::create();
        sky->setName("rank_sky");
        layout->addChild(sky, -1);
    }
    for (int i = 0; i < kStars; ++i) {
        Sprite* star = Sprite::create(PUB_strformat("%s_%d.png", "common/ico_bg_star", PUB_GetRandWithRange(1, 4)));
        if (!star) return;
        sky->addChild(star, kStarDepth + 1);
        drift(star, true);
    }
}

// A star rises slowly across the screen, fading in and out, then starts again lower down.
void RankScene::drift(Node* star, bool first) {
    Director* d = Director::getInstance();
    Size vs = d->getVisibleSize();
    Vec2 vo = d->getVisibleOrigin();
    float x = randomIn(0, int(vs.width));
    float y = first ? randomIn(0, int(vs.height)) : randomIn(-40, 0);
    star->setPosition(vo + Vec2{x, y});
    star->setScale(randomIn(40, 100) / 100.f);
    star->setOpacity(0);
    float seconds = randomIn(60, 140) / 10.f;
    float rise = vs.height * randomIn(30, 60) / 100.f;
    auto* move = MoveBy::create(seconds, Vec2{randomIn(-40, 40), rise});
    auto* glow = Sequence::create(FadeTo::create(seconds * 0.3f, 220), DelayTime::create(seconds * 0.4f),
                                  FadeTo::create(seconds * 0.3f, 0));
    star->runAction(
        Sequence::create(Spawn::create(move, glow), CallFunc::create([this, star] { drift(star, false); })));
}
