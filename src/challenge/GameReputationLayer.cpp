#include "challenge/GameReputationLayer.h"

#include "app/ButtonClick.h"
#include "app/ScreenCreate.h"
#include "app/StartUI.h"
#include "challenge/ChallengeModel.h"
#include "challenge/ReputationTags.h"
#include "chess_ui/PlayUIWs.h"
#include "economy/CommentReward.h"
#include "economy/ReputationPolicy.h"
#include "engine/core/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"
#include "persistence/LockManager.h"

using namespace qe;

bool g_bHintComment = false;
bool g_bNextComment = false;

namespace custom_ld {

bool GameReputationLayer::bGameComment = false;
bool GameReputationLayer::bLockComment = false;

namespace {
constexpr const char* kLockLayout = "reputation/GoodComment.json";
}

bool GameReputationLayer::createReputationLayer(Node* parent, const std::string& layout, bool nextPuzzleCase) {
    if (!parent || kestrin::common::isLimitComment()) return false;
    auto& store = SettingsStore::getInstance();
    int d = Clock::get().localDate().day;
    if (store.getIntegerForKey("Day_Comment", 0) == d) {
        bGameComment = store.getBoolForKey("GameComment", false);
        bLockComment = store.getBoolForKey("LockComment", false);
    } else {
        bGameComment = false;
        bLockComment = false;
        store.setIntegerForKey("Day_Comment", d);
        store.setBoolForKey("GameComment", false);
        store.setBoolForKey("LockComment", false);
        store.flush();
    }
    bool lock = layout == kLockLayout;
    if (lock ? bLockComment : bGameComment) return false;
    g_bHintComment = nextPuzzleCase;
    auto* dialog = createWith(new GameReputationLayer(), [&](GameReputationLayer& d) {
        d.lockCase = lock;
        return d.init(layout);
    });
    if (!dialog) return false;
    dialog->setPosition(0, 0);
    parent->addChild(dialog, 999);
    return true;
}

bool GameReputationLayer::showReputationDialog(Node* parent, int minRequests, int maxShowings) {
    if (!parent || !kestrin::common::reputationRequest(minRequests, maxShowings)) return false;
    // No layout: the pictured dialog, whose yes and no only rate and close.
    auto* dialog = createWith(new GameReputationLayer(), [](GameReputationLayer& d) { return d.init(""); });
    if (!dialog) return false;
    dialog->setPosition(0, 0);
    parent->addChild(dialog, 999);
    kestrin::common::reputationShown();
    return true;
}

bool GameReputationLayer::init(const std::string& layout) {
    if (!Layer::init()) return false;
    layoutPath = layout;
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    ui::Widget* tree = !layout.empty() && FileUtils::getInstance().isFileExist(layout)
                           ? ui::LayoutReader::createFromFile(layout)
                           : nullptr;
    if (!tree) {
        buildFallback();
        return true;
    }
    addChild(tree, 0, reputation_tags::kRoot);
    auto wire = [this, tree](const char* name, bool yes) {
        ui::Widget* w = ui::Helper::seekWidgetByName(tree, name);
        if (!w) return;
        w->setTouchEnabled(true);
        onClick(w, [this, yes] { yes ? confirm() : cancel(); });
    };
    wire(reputation_tags::kConfirm, true);
    wire(reputation_tags::kCancel, false);
    return true;
}

void GameReputationLayer::buildFallback() {
    Size vs = Director::getInstance()->getVisibleSize();
    addChild(LayerColor::create(Color4B{10, 10, 10, 160}), 0);
    bool zh = StartUI::isChineseSystem();
    std::string lang = zh ? "_zh" : "_en";
    // Once the rating page was opened the second "yes" picture invites to look again.
    bool rated = kestrin::common::getCommentCount() > 0 || kestrin::common::isLimitComment();
    auto* bg = ui::ImageView::create("reputation/pass_barrier_reputation_bg" + lang + ".png");
    bg->setPosition(vs.width / 2, vs.height / 2);
    addChild(bg, 1);
    std::string yesPic = std::string("reputation/pass_barrier_reputation_yes") + (rated ? "2" : "") + lang + ".png";
    auto* yes = ui::Button::create(yesPic, yesPic);
    yes->setPosition(vs.width / 2, vs.height / 2 - 136.f);
    yes->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) {
        if (t == ui::Widget::TouchEventType::ENDED) {
            kestrin::common::showComment();
            finish();
        }
    });
    yes->setName(reputation_tags::kPicturedYes);
    addChild(yes, 2);
    std::string noPic = "reputation/pass_barrier_reputation_no" + lang + ".png";
    auto* no = ui::Button::create(noPic, noPic);
    no->setPosition(vs.width / 2, vs.height / 2 - 36.f);
    no->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) {
        if (t == ui::Widget::TouchEventType::ENDED) finish();
    });
    no->setName(reputation_tags::kPicturedNo);
    addChild(no, 2);
}

void GameReputationLayer::confirm() {
    if (answered) return;
    answered = true;
    kestrin::common::showComment();
    if (!lockCase) {
        bGameComment = true;
        LockManager::getInstance()->commented();
        if (g_bCommentGameOver) {
            g_bCommentGameOver = false;
            if (auto* play = dynamic_cast<PlayUIWs*>(getParent())) play->gameOverAfterComment();
        }
    } else {
        LockManager::getInstance()->commented();
        if (g_bHintComment) {
            g_bNextComment = false;
            ChallengeModel::getNextFile(getParent());
        } else {
            if (auto* page = dynamic_cast<ChallengeModel*>(getParent())) page->removeLock();
            bLockComment = true;
        }
    }
    finish();
}

void GameReputationLayer::cancel() {
    if (answered) return;
    answered = true;
    if (!lockCase) {
        bGameComment = true;
        if (g_bCommentGameOver) {
            g_bCommentGameOver = false;
            if (auto* play = dynamic_cast<PlayUIWs*>(getParent())) play->gameOverAfterComment();
        }
    } else if (g_bHintComment) {
        g_bNextComment = true;
        ChallengeModel::getNextFile(getParent());
    }
    finish();
}

void GameReputationLayer::finish() { removeFromParentLater(); }

GameReputationLayer::~GameReputationLayer() {
    auto& store = SettingsStore::getInstance();
    store.setBoolForKey("GameComment", bGameComment);
    store.setBoolForKey("LockComment", bLockComment);
    store.flush();
}

}  // namespace custom_ld
