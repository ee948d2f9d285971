#include "challenge/ChallengeModel.h"

#include <algorithm>
#include <cmath>

#include "app/StartUI.h"
#include "challenge/ChallengeTags.h"
#include "challenge/GameReputationLayer.h"
#include "challenge/NewGameOrContine.h"
#include "challenge/TempPlayUILayer.h"
#include "challenge/logic/ChallengeCatalog.h"
#include "chess_ui/PlayUIWs.h"
#include "common/ScreenServices.h"
#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

using namespace qe;
using namespace killerlaw_tags;

namespace {

constexpr float kRowWidth = 575.f, kRowHeight = 145.f, kTileWidth = 190.f, kTileHeight = 139.f, kTileGap = 5.f;
constexpr const char* kTilePicture = "challenge/model/smallbk.png";
constexpr const char* kPlayedPicture = "challenge/model/smallbks.png";
constexpr const char* kLockLayout = "reputation/GoodComment.json";
// A tile's words: light green on the wooden tile; on the pale green of a tried or solved tile
// that would not read, so there they are a deep green.
constexpr Color4B kLabelColour{107, 224, 41, 255};
constexpr Color4B kPlayedLabelColour{28, 72, 24, 255};
constexpr float kEnglishFontSize = 18.f;
constexpr float kOkScale = 0.5f;
constexpr float kTwoLineFontSize = 30.f;

// The save manager asks the catalogue of the selected puzzle for the next one.
[[maybe_unused]] const bool kNextSourceRegistered = [] {
    SaveFileManager::setNextPuzzleSource([](Node* layer, int model, int& flatIndex) {
        return ChallengeModel::nextDataFileSrc(model, layer, flatIndex);
    });
    return true;
}();

}  // namespace

bool ChallengeModel::initPanel(ui::Widget*) {
    listView = dynamic_cast<ui::ListView*>(widget(kListView));
    slider = dynamic_cast<ui::Slider*>(widget(kSlider));
    if (!listView) {
        QE_LOGE("challenge page: no list view %d", kListView);
        return false;
    }
    wireButton(kBackButton, [this] { touchPauseBtn(); });
    sliderLink = ListSlider(listView, slider);
    initElement();
    return true;
}

void ChallengeModel::buildCatalogueTiles() {
    const challenge::Catalogue& c = challenge::catalogue(model);
    std::vector<std::string> labels;
    labels.reserve(size_t(c.puzzleCount));
    for (int i = 0; i < c.puzzleCount; ++i) labels.push_back(challenge::tileLabel(model, i));
    initElement(c.puzzleCount, labels, float(c.fontSize), Size{c.labelWidth, c.labelHeight}, TextHAlignment::CENTER,
                TextVAlignment::CENTER);
    if (StartUI::isChineseSystem()) return;
    // In English the Chinese name takes one line across the tile and the English line goes
    // under it.
    for (int i = 0; i < int(tiles.size()); ++i) {
        ui::Widget* tile = tiles[size_t(i)];
        if (!tile) continue;
        if (auto* name = dynamic_cast<ui::Text*>(tile->getChildByTag(killerlaw_tags::kTileLabel))) {
            // A little smaller, so four characters stay below the lock in the top left corner.
            name->setFontSize(std::min(float(c.fontSize), kTwoLineFontSize));
            name->setTextAreaSize(Size{kTileWidth - 12.f, 44.f});
            name->setPosition(Vec2{kTileWidth / 2, kTileHeight / 2 + 2.f});
        }
        // Laid out at its natural width first: a long one ("Horse+Cannon+Pawn 7") gets a smaller
        // size so it stays on one line across the tile.
        const std::string english = challenge::tileLabelEnglish(model, i);
        ui::Text* line = ui::Text::create(english, "fonts/wqy-microhei.ttc", kEnglishFontSize);
        const float room = kTileWidth - 26.f, natural = line->getContentSize().width;
        if (natural > room) line->setFontSize(std::floor(kEnglishFontSize * room / natural));
        line->setTextAreaSize(Size{room, 28.f});
        line->setTextHorizontalAlignment(TextHAlignment::CENTER);
        line->setTextVerticalAlignment(TextVAlignment::CENTER);
        line->setTextColor(kLabelColour);
        line->setPosition(Vec2{kTileWidth / 2, kTileHeight / 2 - 34.f});
        tile->addChild(line, 1, killerlaw_tags::kTileEnglishLabel);
    }
}

void ChallengeModel::openCatalogueItem() {
    const challenge::Catalogue& c = challenge::catalogue(model);
    g_nHeroRank = c.heroRankRow;
    int counts[32];
    const char* patterns[32];
    const int n = std::min<int>(int(c.groups.size()), 32);
    for (int i = 0; i < n; ++i) {
        counts[i] = c.groups[size_t(i)].count;
        patterns[i] = c.groups[size_t(i)].pattern;
    }
    clickItemDone(counts, n, patterns);
}

void ChallengeModel::initElement(int count, const std::vector<std::string>& labels, float fontSize,
                                 const Size& labelBox, TextHAlignment hAlign, TextVAlignment vAlign) {
    tiles.assign(size_t(std::max(count, 0)), nullptr);
    const int rows = (count + 2) / 3;
    for (int r = 0; r < rows; ++r) {
        ui::Layout* row = ui::Layout::create();
        row->setContentSize(Size{kRowWidth, kRowHeight});
        row->setTag(r);
        for (int col = 0; col < 3 && r * 3 + col < count; ++col) {
            const int flat = r * 3 + col;
            ui::Layout* tile = ui::Layout::create();
            tile->setContentSize(Size{kTileWidth, kTileHeight});
            tile->setBackGroundImage(kTilePicture);
            tile->setAnchorPoint(Vec2{0.f, 0.5f});
            tile->setPosition(Vec2{col * kTileWidth + col * kTileGap, 72.5f});
            tile->setTag(flat);
            tile->setTouchEnabled(true);
            tile->addTouchEventListener(
                [this, tile](Ref*, ui::Widget::TouchEventType type) { touchLayoutEvent(tile, int(type)); });
            const std::string text = flat < int(labels.size()) ? labels[size_t(flat)] : std::string();
            // Every property change renders the text again: the text itself comes last.
            ui::Text* label = ui::Text::create("", "fonts/wqy-microhei.ttc", fontSize);
            label->setTextAreaSize(labelBox);
            label->setTextHorizontalAlignment(hAlign);
            label->setTextVerticalAlignment(vAlign);
            label->setTextColor(kLabelColour);
            label->setString(text);
            label->setPosition(Vec2{kTileWidth / 2, kTileHeight / 2});
            tile->addChild(label, 1, killerlaw_tags::kTileLabel);
            row->addChild(tile);
            tiles[size_t(flat)] = tile;
        }
        listView->pushBackCustomItem(row);
    }
}

ui::Widget* ChallengeModel::tileAt(int flatIndex) const {
    return flatIndex >= 0 && flatIndex < int(tiles.size()) ? tiles[size_t(flatIndex)] : nullptr;
}

int ChallengeModel::getChessBigKindByClickItem(const int* counts, int groupCount, int flatIndex) {
    return challenge::groupOf(counts, groupCount, flatIndex);
}

int ChallengeModel::getChessSmallKindByClickItem(const int* counts, int groupCount, int flatIndex) {
    return challenge::indexInGroup(counts, groupCount, flatIndex);
}

void ChallengeModel::touchLayoutEvent(ui::Widget* tile, int eventType) {
    if (eventType == int(ui::Widget::TouchEventType::BEGAN)) {
        screenServices().playButtonSound();
        return;
    }
    if (eventType != int(ui::Widget::TouchEventType::ENDED) || !tile) return;
    selected = tile->getTag();
    if (tile->getChildByTag(kLockIcon)) {
        custom_ld::GameReputationLayer::createReputationLayer(this, kLockLayout, false);
        return;
    }
    clickItem(tile);
}

void ChallengeModel::clickItemDone(const int* counts, int groupCount, const char* const* patterns) {
    if (selected < 0 || groupCount <= 0) return;
    SaveFileManager* saves = SaveFileManager::getInstance();
    saves->setPlayMode(SaveFileManager::kModeChallenge);
    const int group = getChessBigKindByClickItem(counts, groupCount, selected);
    const int index = getChessSmallKindByClickItem(counts, groupCount, selected);
    char path[160];
    std::snprintf(path, sizeof path, patterns[group], index + 1);
    saves->setStIntModelBigSmall({model, group, selected});
    // The puzzle scene goes over the start scene; leaving it pops back to this page.
    if (saves->openGameAsks(SaveFileManager::kModeChallenge, path)) {
        if (!getChildByTag(kPreview))
            if (TempPlayUILayer* preview = TempPlayUILayer::create("playui/playui_1.json", 2, path))
                addChild(preview, 100, kPreview);
        g_bPopScene = false;
        return;
    }
    if (Scene* scene = PlayUIWs::createSceneByChanllege(path)) Director::getInstance()->pushScene(scene);
}

void ChallengeModel::checkPlayedInfo(const std::string& picture, int flatIndex, ui::Widget* tile) {
    auto* layout = dynamic_cast<ui::Layout*>(tile);
    if (!layout || flatIndex < 0 || flatIndex >= 200) return;
    const int status = SaveFileManager::getInstance()->getStModelBigSmall()[model].status[flatIndex];
    const bool played = status == 1 || status == 2;
    const std::string& want = played ? std::string(kPlayedPicture) : picture;
    if (layout->getBackGroundImageFile() != want) layout->setBackGroundImage(want);
    for (int tag : {killerlaw_tags::kTileLabel, killerlaw_tags::kTileEnglishLabel})
        if (auto* text = dynamic_cast<ui::Text*>(tile->getChildByTag(tag)))
            if (text->getTextColor() != (played ? kPlayedLabelColour : kLabelColour))
                text->setTextColor(played ? kPlayedLabelColour : kLabelColour);
    if (status == 1 && !tile->getChildByTag(kOkMark)) {
        // A small seal in the top right corner (the lock's is the top left): the name stays clear.
        Sprite* ok = Sprite::create("challenge/model/ok.png");
        const Size size = tile->getContentSize();
        ok->setScale(kOkScale);
        ok->setPosition(size.width - 28.f, size.height - 26.f);
        tile->addChild(ok, 2, kOkMark);
    }
}

void ChallengeModel::checkOkBtnAndPlayeedStatue(ui::ListView*) {
    for (int i = 0; i < int(tiles.size()); ++i) checkPlayedInfo(kTilePicture, i, tiles[size_t(i)]);
}

bool ChallengeModel::checkLock() {
    LockManager* lock = LockManager::getInstance();
    if (!lock->getLock()) return false;
    for (int i = 0; i < int(tiles.size()); ++i) {
        ui::Widget* tile = tiles[size_t(i)];
        if (!lock->isPuzzleLocked(model, i) || tile->getChildByTag(kLockIcon)) continue;
        Sprite* icon = Sprite::create("challenge/model/lock.png");
        icon->setPosition(35.f, tile->getContentSize().height - 25.f);
        tile->addChild(icon, 3, kLockIcon);
    }
    return true;
}

void ChallengeModel::removeLock() {
    for (ui::Widget* tile : tiles)
        if (Node* icon = tile->getChildByTag(kLockIcon)) icon->removeFromParent();
}

void ChallengeModel::applyLock() {
    // Only a change of the lock touches the tiles: the page checks it every frame.
    const bool locked = LockManager::getInstance()->getLock();
    if (locked == lockShown) return;
    lockShown = locked;
    if (locked) checkLock();
    else removeLock();
}

void ChallengeModel::touchPauseBtn() { close(); }

void ChallengeModel::sliderPercentChangeEvent(float p) {
    if (listView) ListSlider::scrollTo(listView, p);
}

void ChallengeModel::update(float) {
    if (!listView) return;
    const Vec2 at = listView->getInnerContainerPosition();
    innerX = at.x;
    innerY = at.y;
    scrollKnown = true;
    percent = sliderLink.follow();
    applyLock();
}

void ChallengeModel::restoreScroll() {
    if (!listView || !scrollKnown) return;
    listView->setInnerContainerPosition(Vec2{innerX, innerY});
    if (slider) slider->setPercent(int(std::lround(percent)));
}

void ChallengeModel::onEnter() {
    BaseModelLayer::onEnter();
    if (g_bPopScene) {
        if (Node* preview = getChildByTag(kPreview)) preview->removeFromParent();
        g_bPopScene = false;
    }
    checkOkBtnAndPlayeedStatue(listView);
    restoreScroll();
    lockShown = !LockManager::getInstance()->getLock();
    applyLock();
    scheduleUpdate();
}

std::string ChallengeModel::nextDataFileSrc(int model, Node* layer, int& flatIndex) {
    if (!challenge::isCatalogue(model)) return "";
    const challenge::NextPuzzle next =
        challenge::nextPuzzle(model, flatIndex, LockManager::getInstance()->getLock(), g_bNextComment);
    flatIndex = next.flatIndex;
    if (next.askRating) {
        custom_ld::GameReputationLayer::createReputationLayer(layer, kLockLayout, true);
        return "";
    }
    return challenge::puzzlePath(model, flatIndex);
}

void ChallengeModel::getNextFile(Node* layer) {
    const std::string path = SaveFileManager::getInstance()->getNextFileFromCurData(layer);
    if (path.empty()) return;
    SaveFileManager::getInstance()->setNewGame(true);
    if (Scene* scene = PlayUIWs::createSceneByChanllege(path)) Director::getInstance()->replaceScene(scene);
}
