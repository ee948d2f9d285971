#include "games/hexagon/CasualScreen.h"

#include <algorithm>
#include <cstdio>

#include "common/PubUtil.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "games/common/CasualNav.h"
#include "games/common/CasualPopup.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"

using namespace qe;

namespace casualscreen {

void addBackground(Node* layer) {
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    Sprite* bg = Sprite::create("common/ico_scene_bg.jpg");
    if (!bg || !layer) return;
    bg->setPosition(vo + Vec2{vs.width / 2, vs.height / 2});
    bg->setScale(std::max(vs.width / bg->getContentSize().width, vs.height / bg->getContentSize().height));
    layer->addChild(bg, -1);
}

ui::Widget* addLayout(Node* layer, const char* file, int z) {
    ui::Widget* ui = ui::LayoutReader::createFromFile(file);
    if (!ui) {
        QE_LOGE("layout %s missing: the game runs without its buttons", file);
        return nullptr;
    }
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    ui->setPosition(vo + Vec2{vs.width / 2 - 360, vs.height - 1280});
    layer->addChild(ui, z);
    return ui;
}

void submitScore(int gameId, int best, int score) {
    _best_value value{};
    value.category = gameId;
    value.hurdle = 0;
    value.value = std::max(best, score);
    std::snprintf(value.tabName, sizeof value.tabName, "%s", "rank");
    value.order = '1';
    CGameBaseInfo::SendCmdForSetBestValue(&value, 1);
    CGameBaseInfo::SendCmdForGetScoreRank(gameId, 0, score, '1', "rank");
}

}  // namespace casualscreen
