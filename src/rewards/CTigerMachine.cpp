#include "rewards/CTigerMachine.h"

#include <algorithm>

#include "engine/ui/Widget.h"
#include "rewards/CoinGameTags.h"
#include "rewards/CoinSprite.h"

using namespace qe;

namespace ns_common {

CTigerMachine::CTigerMachine() : game_(randomSource()) {}

CTigerMachine* CTigerMachine::create(int z) { return createPanel<CTigerMachine>(z); }

bool CTigerMachine::setup(int z) {
    if (!initGame(kLayout, tiger_machine_tags::kGold, tiger_machine_tags::kBadge, tiger_machine_tags::kClose))
        return false;
    setLocalZOrder(z);
    setTag(coin_scene_tags::kTigerMachine);
    game_.open();
    for (int r = 0; r < TigerMachineGame::kReels; ++r) {
        int symbol = (r * 2) % TigerMachineGame::kSymbols;
        CoinSprite* s = CoinSprite::create(symbol, TigerMachineGame::kSymbolGold[size_t(symbol)], r);
        if (!s) return false;
        s->setPosition(kReelX[size_t(r)], kReelY);
        s->setTag(tiger_machine_tags::kFirstReel + r);
        if (auto* window = Sprite::create("TigerMachine/reel_bg.png")) {
            window->setPosition(kReelX[size_t(r)], kReelY);
            getRoot()->addChild(window, 0);
        }
        getRoot()->addChild(s, 1);
        reels_[size_t(r)] = s;
    }
    // The frame covers the symbols above and below the windows.
    auto* frame = Sprite::create("TigerMachine/frame.png");
    if (!frame) return false;
    frame->setPosition(360.f, kReelY);
    getRoot()->addChild(frame, 3);
    wireButton(tiger_machine_tags::kStart, [this] { showRunCoin(); });
    wireButton(tiger_machine_tags::kStop, [this] { pushCallback(); });
    showButtons();
    refreshBadge();
    return true;
}

bool CTigerMachine::isRunning() const {
    return game_.state() == TigerMachineGame::State::Scrolling || game_.state() == TigerMachineGame::State::Landing;
}

void CTigerMachine::showRunCoin() {
    if (!game_.showRunCoin()) {
        refused();
        return;
    }
    phase_ = {0.f, 0.08f, 0.16f};
    showButtons();
    refreshBadge();
}

void CTigerMachine::pushCallback() {
    if (game_.state() == TigerMachineGame::State::Scrolling) {
        game_.pushCallback();
        sinceStop_ = 0.f;
        refreshBadge();
        return;
    }
    if (game_.state() == TigerMachineGame::State::Landing) finishNow();
}

void CTigerMachine::finishNow() {
    game_.finish();
    landAll();
    afterAward(game_.won());
}

void CTigerMachine::landAll() {
    for (int r = 0; r < TigerMachineGame::kReels; ++r) {
        int symbol = game_.results()[size_t(r)];
        reels_[size_t(r)]->showGold(symbol, TigerMachineGame::kSymbolGold[size_t(symbol)]);
        reels_[size_t(r)]->setPosition(kReelX[size_t(r)], kReelY);
    }
    showButtons();
}

void CTigerMachine::stepFrame(float dt) {
    if (!isRunning()) return;
    bool landing = game_.state() == TigerMachineGame::State::Landing;
    if (landing) sinceStop_ += dt;
    bool allLanded = landing;
    for (int r = 0; r < TigerMachineGame::kReels; ++r) {
        CoinSprite* s = reels_[size_t(r)];
        float landAt = kLandSeconds * 0.5f + kLandStagger * float(r);
        if (landing && sinceStop_ >= landAt) {
            // The last move, slowing down onto the result.
            int symbol = game_.results()[size_t(r)];
            s->showGold(symbol, TigerMachineGame::kSymbolGold[size_t(symbol)]);
            float t = std::min(1.f, (sinceStop_ - landAt) / kLandSeconds);
            float eased = 1.f - (1.f - t) * (1.f - t);
            s->setPosition(kReelX[size_t(r)], kReelY + kTravel / 2 * (1.f - eased));
            if (t < 1.f) allLanded = false;
            continue;
        }
        allLanded = false;
        float& p = phase_[size_t(r)];
        p += dt;
        if (p >= kMoveSeconds + kPauseSeconds) {
            p -= kMoveSeconds + kPauseSeconds;
            int next = (s->index() + 1) % TigerMachineGame::kSymbols;
            s->showGold(next, TigerMachineGame::kSymbolGold[size_t(next)]);
        }
        float moved = std::min(1.f, p / kMoveSeconds);
        s->setPosition(kReelX[size_t(r)], kReelY + kTravel / 2 - kTravel * moved);
    }
    if (allLanded) finishNow();
}

void CTigerMachine::showButtons() {
    bool idle = !isRunning();
    if (ui::Widget* start = widget(tiger_machine_tags::kStart)) start->setVisible(idle);
    if (ui::Widget* stop = widget(tiger_machine_tags::kStop)) stop->setVisible(!idle);
}

}  // namespace ns_common
