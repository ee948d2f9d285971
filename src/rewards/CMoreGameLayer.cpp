#include "rewards/CMoreGameLayer.h"

#include "app/ButtonClick.h"
#include "app/StartUI.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"
#include "rewards/MoreGamePicture.h"
#include "rewards/MoreGameTags.h"
#include "rewards/logic/VelCommonParamGet.h"

using namespace qe;

namespace ns_common {

namespace {
constexpr float kRowWidth = 580.f, kRowHeight = 170.f;
const Size kPictureBox{540.f, 145.f};
}  // namespace

CMoreGameLayer* CMoreGameLayer::create() { return createPanel<CMoreGameLayer>(); }

bool CMoreGameLayer::setup() {
    if (!initPopup(kLayout, 150)) return false;
    using namespace more_game_tags;
    bool zh = StartUI::isChineseSystem();
    setWidgetText(kTitle, zh ? "游戏中心" : "Game Centre");
    wireButton(kClose, [this] { close(); });
    rebuild();
    // Pictures and texts arrive while the popup is open.
    refreshOnChange(this, "moreGameRefresh", [this] { rebuild(); });
    return true;
}

void CMoreGameLayer::rebuild() {
    using namespace more_game_tags;
    VelCommonParamGet* params = VelCommonParamGet::getInstance();
    auto* list = dynamic_cast<ui::ListView*>(widget(kList));
    if (!list) return;
    list->removeAllItems();
    packages_.clear();
    picturesShown_ = 0;
    std::vector<GameCenterInfo> games =
        params->isGameCenterHidden() ? std::vector<GameCenterInfo>{} : params->shownGames();
    for (size_t i = 0; i < games.size(); ++i) {
        const GameCenterInfo& g = games[i];
        auto* row = ui::Layout::create();
        row->setContentSize(Size{kRowWidth, kRowHeight});
        row->setTag(kFirstItem + int(i));
        row->setTouchEnabled(true);
        // The large picture carries the title; the small one (or the stand-in) gets it written below.
        std::string large = VelCommonParamGet::largePicture(g.number);
        bool shown = !VelCommonParamGet::storedPicture(large).empty();
        ui::ImageView* pic = nullptr;
        if (shown) {
            pic = storedPictureView(large, kPictureBox);
            pic->setPosition(Vec2{kRowWidth / 2, kRowHeight / 2 + 6});
        } else {
            std::string small = VelCommonParamGet::smallPicture(g.number);
            shown = !VelCommonParamGet::storedPicture(small).empty();
            pic = storedPictureView(small, Size{130.f, 130.f});
            pic->setPosition(Vec2{85.f, kRowHeight / 2});
            auto* title = ui::Text::create(g.title, "fonts/wqy-microhei.ttc", 34);
            title->setAnchorPoint(Vec2{0.f, 0.5f});
            title->setPosition(Vec2{175.f, kRowHeight / 2});
            title->setTextColor(Color4B{246, 231, 198, 255});
            row->addChild(title, 1);
        }
        picturesShown_ += shown ? 1 : 0;
        row->addChild(pic, 0);
        onClick(row, [this, i] {
            if (!isFinished()) openGame(i);
        });
        list->pushBackCustomItem(row);
        packages_.push_back(g.package);
    }
    if (auto* empty = dynamic_cast<ui::Text*>(widget(kEmpty))) {
        bool zh = StartUI::isChineseSystem();
        empty->setString(games.empty() ? (zh ? "暂无推荐游戏" : "No games to show yet") : "");
    }
}

void CMoreGameLayer::openGame(size_t index) {
    if (index < packages_.size()) kestrin::common::gotoAppStore(packages_[index]);
}

}  // namespace ns_common
