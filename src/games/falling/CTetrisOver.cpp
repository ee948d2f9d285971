#include "games/falling/CTetrisOver.h"

#include "earn/ComWeixinScene.h"
#include "economy/CommentReward.h"
#include "economy/MyUserHelper.h"
#include "economy/ShareReward.h"
#include "engine/ui/Button.h"
#include "games/common/CasualPopupTags.h"
#include "rewards/ComMoreGameBtnCreate.h"

using namespace qe;

bool CTetrisOver::setup(int score, int gold, CasualPopupCallback callback) {
    if (!CFreeOver::setup(score, gold, std::move(callback))) return false;
    setName(tetris_tags::kOverName);
    using namespace tetris_over_tags;
    const bool reputation = ns_common::MyUserHelper::needShowReputation();
    if (auto* share = dynamic_cast<ui::Button*>(widget(free_over_tags::kShare))) {
        const char* picture = reputation && !kestrin::common::isRewardShare(86400) ? kShareBadged : kSharePlain;
        share->loadTextures(picture, picture, picture);
    }
    ui::Widget* rate = widget(free_over_tags::kRate);
    Vec2 row{360.f, 320.f};
    if (rate) {
        row = rate->getPosition();
        if (!reputation) rate->removeFromParent();
        else if (auto* b = dynamic_cast<ui::Button*>(rate)) {
            const char* picture = kestrin::common::getCommentCount() != 0 ? kRateAgain : kRateFirst;
            b->loadTextures(picture, picture, picture);
        }
    }
    ui::Widget* root = getRoot();
    if (!root) return true;
    if (ui::Button* follow = ComWeixinScene::createWeixinBtn(root, row - Vec2{180.f, 0.f}, 5, 0, kFollowPicture))
        follow->setTag(kFollow);
    ns_common::ComMoreGameBtnCreate::create(root, row + Vec2{180.f, 0.f}, 5, kGameCentre, kGameCentrePopup);
    return true;
}
