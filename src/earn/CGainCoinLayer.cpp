#include "earn/CGainCoinLayer.h"

#include <memory>
#include <string>

#include "app/AppLang.h"
#include "earn/CInputBoxLayerColor.h"
#include "earn/CShareLayer.h"
#include "earn/EarnPageTags.h"
#include "earn/logic/EarnRewards.h"
#include "economy/CommentReward.h"
#include "economy/MyUserHelper.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"
#include "rewards/CNewChooseScene.h"

using namespace qe;

namespace ns_common {

namespace {
constexpr int kEntries[] = {gain_coin_tags::kShare, gain_coin_tags::kRate, gain_coin_tags::kName,
                            gain_coin_tags::kReferee, gain_coin_tags::kCoinGames};

// Notices of the entries (pictures: the page's texts are drawn).
constexpr const char* kNameSaved = "earn/notice_name_saved.png";
constexpr const char* kRefereeSaved = "earn/notice_referee_saved.png";
constexpr const char* kRefereeSet = "earn/notice_referee_set.png";
constexpr const char* kRefused = "earn/notice_refused.png";
}  // namespace

CGainCoinLayer* CGainCoinLayer::create() { return createPanel<CGainCoinLayer>(); }

bool CGainCoinLayer::setup() {
    if (!initPopup("earn/gaincoin.json", 0)) return false;
    for (int tag : kEntries) wireButton(tag, [this, tag] { HandleEntry(tag); });
    wireButton(gain_coin_tags::kClose, [this] { leave(); });
    refresh();
    return true;
}

void CGainCoinLayer::onEnter() {
    EarnPage::onEnter();
    refresh();  // back from the share page or the rating page
}

void CGainCoinLayer::refresh() {
    using namespace gain_coin_tags;
    const bool done[] = {false, kestrin::common::isRewardComment(), !earn::needsDisplayName(), !earn::needsReferee(),
                         false};
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        setVisibleTag(kEntries[i] + kCheckOffset, done[i]);
        // Share stays usable: the share page rewards each platform once a day.
        if (ui::Widget* w = widget(kEntries[i])) w->setBright(!done[i]);
    }
    setWidgetText(kGold, std::to_string(MyUserHelper::getInstance()->getTotalUserGold()));
}

void CGainCoinLayer::HandleEntry(int tag) {
    if (asking() || getChildByTag(earn_scene_tags::kInputBox) || getChildByTag(earn_scene_tags::kNotice)) return;
    switch (tag) {
        case gain_coin_tags::kShare: CShareScene::open(); break;
        case gain_coin_tags::kRate:
            if (!kestrin::common::isRewardComment()) kestrin::common::showComment();
            break;
        case gain_coin_tags::kName:
            if (earn::needsDisplayName()) askName();
            break;
        case gain_coin_tags::kReferee:
            if (earn::needsReferee()) askReferee();
            break;
        case gain_coin_tags::kCoinGames: CNewChooseScene::open(); break;
        default: break;
    }
}

void CGainCoinLayer::askName() {
    auto* box = CInputBoxLayerColor::create("rename", [this](const std::string& name) {
        if (!earn::isSendableName(name)) return;
        auto result = std::make_shared<earn::NameResult>(earn::NameResult::Failed);
        ask([name] { return earn::askDisplayName(name); },
            [name, result](int code) { *result = earn::settleDisplayName(name, code); },
            [this, result] {
                switch (*result) {
                    case earn::NameResult::Saved: showPictureNotice(kNameSaved); break;
                    case earn::NameResult::Refused: showPictureNotice(kRefused); break;
                    // No answer: the entry stays open for another try.
                    case earn::NameResult::Failed: showTextNotice(Ln_Earn_Offline); break;
                    case earn::NameResult::Invalid: break;
                }
                refresh();
            });
    });
    if (box) addChild(box, 10, earn_scene_tags::kInputBox);
}

void CGainCoinLayer::askReferee() {
    auto* box = CInputBoxLayerColor::create("referee", [this](const std::string& text) {
        switch (earn::checkRefereeText(text)) {
            case earn::RefereeResult::Send: break;
            case earn::RefereeResult::NotANumber: showTextNotice(Ln_Earn_RefereeNotNumber); return;
            default: return;
        }
        auto answer = std::make_shared<int>(-1);
        auto result = std::make_shared<earn::RefereeResult>(earn::RefereeResult::Failed);
        ask([text, answer] { return earn::askReferee(text, *answer); },
            [text, answer, result](int code) { *result = earn::settleReferee(text, code, *answer); },
            [this, result] {
                switch (*result) {
                    case earn::RefereeResult::Accepted: showPictureNotice(kRefereeSaved); break;
                    case earn::RefereeResult::AlreadySet: showPictureNotice(kRefereeSet); break;
                    case earn::RefereeResult::Refused: showPictureNotice(kRefused); break;
                    case earn::RefereeResult::Failed: showTextNotice(Ln_Earn_Offline); break;
                    default: break;
                }
                refresh();
            });
    });
    if (box) addChild(box, 10, earn_scene_tags::kInputBox);
}

bool CGainCoinScene::open() { return EarnPage::pushInScene(CGainCoinLayer::create(), earn_scene_tags::kGainCoinScene); }

}  // namespace ns_common
