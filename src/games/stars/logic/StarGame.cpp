#include "games/stars/logic/StarGame.h"

#include <algorithm>
#include <random>

#include "games/hall/logic/GameItem.h"
#include "games/stars/logic/StarMode.h"
#include "games/stars/logic/StarRules.h"
#include "games/stars/logic/StarSave.h"

namespace {

// A level past this (or a target past int) can only come from a damaged store.
constexpr int kMaxLevel = 10000;

bool multipleOf5(int v) { return v >= 0 && v % 5 == 0; }

}  // namespace

const GAME_ITEM& StarGame::itemRow(Item item) {
    switch (item) {
        case kMagicColor: return GAME_ITEM_MAGICCOLOR;
        case kLucky: return GAME_ITEM_LUCKY;
        case kRefresh: return GAME_ITEM_REFRESH;
        case kUndo: return GAME_ITEM_UNDO;
        case kBreak: return GAME_ITEM_BREAK;
        default: return GAME_ITEM_RETRY;
    }
}

ScrambledInt::ScrambledInt() : key_(std::random_device{}() | 1u), stored_(key_) {}

StarGame::StarGame(StarStorage& storage, StarWallet& wallet, StarRandom random)
    : storage_(storage), wallet_(wallet), random_(std::move(random)) {
    total_.set(0);
    target_.set(0);
    best_.set(star_rules::readBestScore(storage_.getInt(starKey(star_keys::kBestScore), 0)));
}

// ---- level flow ----

StarGame::LevelStart StarGame::initGame() {
    state_ = kSettingUp;
    levelPassed_ = false;
    passedNow_ = false;
    levelEndHeld_ = false;
    TotalStarColor = GAME_SET_MODE_STANDARD.colourCount;
    picking_ = kItemCount;
    picked_ = -1;
    board_.clear();
    position_.clear();
    positionBefore_.clear();

    LevelStart r;
    if (Is_Continue) {
        Is_Continue = false;
        if (loadSaved(r.problem)) {
            r.resumed = true;
        } else {
            r.damaged = true;
            Cur_Level = 1;
        }
    }
    if (!r.resumed) {
        if (Cur_Level < 1) Cur_Level = 1;
        if (Cur_Level == 1) startFresh();
        resetLevelCounters();
        r.interstitial = star_rules::interstitialLevel(Cur_Level);
    }
    storage_.setInt(starKey(star_keys::kSaveLevel), Cur_Level);
    // A level started afresh (after a damaged save too) starts from its own level score; the
    // one of the game before would make its next save unreadable.
    if (!r.resumed) storage_.setInt(starKey(star_keys::kSaveLevelScore), Cur_LevelScore);
    storage_.flush();
    target_.set(star_rules::getLevelScore(Cur_Level));
    best_.set(std::max(best_.get(), star_rules::readBestScore(storage_.getInt(starKey(star_keys::kBestScore), 0))));
    if (total() >= target() && total() > Cur_LevelScore) {
        levelPassed_ = true;
        r.alreadyPassed = true;
    }
    inputEnabled_ = true;
    return r;
}

void StarGame::startFresh() {
    Cur_LevelScore = 0;
    total_.set(0);
    scoreBefore_ = 0;
    hp_ = hpBefore_ = GAME_SET_MODE_STANDARD.initialHp;
    usesGame_.fill(0);
    storeCounters();
}

bool StarGame::loadSaved(std::string& problem) {
    int level = storage_.getInt(starKey(star_keys::kSaveLevel), 1);
    int levelScore = storage_.getInt(starKey(star_keys::kSaveLevelScore), 0);
    std::string text;
    StarSaveData d;
    if (!storage_.readData(text)) {
        problem = "no readable standard.data";
        return false;
    }
    if (!decodeStarSave(text.data(), text.size(), d)) {
        problem = "standard.data is not a saved game";
        return false;
    }
    if (level < 1 || level > kMaxLevel) {
        problem = "level " + std::to_string(level) + " out of range";
        return false;
    }
    if (!multipleOf5(levelScore) || !multipleOf5(d.score) || d.score < levelScore || !multipleOf5(d.scoreBefore) ||
        d.scoreBefore > d.score) {
        problem = "scores do not fit together (level score " + std::to_string(levelScore) + ", total " +
                  std::to_string(d.score) + ", before " + std::to_string(d.scoreBefore) + ")";
        return false;
    }
    StarBoard saved, before;
    if (!d.position.empty() && (!saved.fromText(d.position) || !saved.isSettled() || !saved.hasMove())) {
        problem = "the saved board is damaged or cannot be played";
        return false;
    }
    if (!d.positionBefore.empty() && !before.fromText(d.positionBefore)) {
        problem = "the earlier saved board is damaged";
        return false;
    }
    std::array<int, kItemCount> game{}, lvl{};
    for (int i = 0; i < kItemCount; ++i) {
        game[i] = storage_.getInt(starKey(star_keys::kFirstGameCounter + i), 0);
        lvl[i] = storage_.getInt(starKey(star_keys::kFirstLevelCounter + i), 0);
        if (game[i] < 0 || lvl[i] < 0) {
            problem = "negative item counter";
            return false;
        }
    }
    Cur_Level = level;
    Cur_LevelScore = levelScore;
    total_.set(d.score);
    scoreBefore_ = d.scoreBefore;
    hp_ = d.hp;
    hpBefore_ = d.hpBefore;
    position_ = d.position;
    positionBefore_ = d.positionBefore;
    usesGame_ = game;
    usesLevel_ = lvl;
    if (d.position.empty()) board_.fillRandom(random_);
    else board_ = saved;
    return true;
}

void StarGame::buildBoard() { board_.fillRandom(random_); }

void StarGame::startPlaying(bool save) {
    if (save) saveGame();
    state_ = kPlaying;
    inputEnabled_ = true;
}

StarGame::TapResult StarGame::tap(int cell) {
    TapResult r;
    if (state_ != kPlaying || !inputEnabled_ || isPicking()) return r;
    if (cell < 0 || cell >= StarBoard::kCells || !board_.hasStar(cell)) return r;
    inputEnabled_ = false;
    StarBoard::Cells group;
    board_.group(cell, group);
    saveGame();
    r.accepted = true;
    r.groupSize = group.size;
    if (group.size < 2) {
        inputEnabled_ = true;
        return r;
    }
    removeCells(group, false);
    r.removed = true;
    return r;
}

void StarGame::removeCells(const StarBoard::Cells& cells, bool hammer) {
    removal_.cells = cells;
    removal_.points = 0;
    for (int i = 0; i < cells.size; ++i) {
        removal_.colours[cells[i]] = board_.at(cells[i]);
        removal_.points += hammer ? kHammerPoints : star_rules::starPoints(i);
    }
    scoreBefore_ = total();
    hpBefore_ = hp_;
    board_.remove(cells);
    addTotalScore(removal_.points);
    board_.fall(removal_.fall);
    board_.closeColumns(removal_.close);
}

bool StarGame::afterRemoval() {
    passedNow_ = checkPassLevel() || passedNow_;
    if (board_.hasMove()) {
        if (state_ == kSettingUp) state_ = kPlaying;
        inputEnabled_ = true;
        return true;
    }
    // Paused while the last group went: the level ends when play resumes (resume()).
    if (state_ == kPaused) levelEndHeld_ = true;
    else state_ = kNoMove;
    return false;
}

bool StarGame::takePassedNow() {
    bool p = passedNow_ || checkPassLevel();
    passedNow_ = false;
    return p;
}

bool StarGame::checkPassLevel() {
    if (total() < target() || levelPassed_) return false;
    levelPassed_ = true;
    return true;
}

StarGame::LevelEnd StarGame::levelEnd() {
    LevelEnd e;
    for (int cell = 0; cell < StarBoard::kCells; ++cell) {
        if (!board_.hasStar(cell)) continue;
        e.colours[cell] = board_.at(cell);
        e.cells.push(uint8_t(cell));
    }
    e.left = e.cells.size;
    e.bonus = star_rules::leftoverBonus(e.left);
    if (e.bonus > 0) addTotalScore(e.bonus);
    board_.clear();
    return e;
}

StarGame::Verdict StarGame::judge() {
    checkPassLevel();
    if (levelPassed_) {
        ++Cur_Level;
        Cur_LevelScore = total();
        saveGame();
        storage_.setInt(starKey(star_keys::kSaveLevel), Cur_Level);
        storage_.setInt(starKey(star_keys::kSaveLevelScore), Cur_LevelScore);
        storage_.flush();
        return Verdict::NextLevel;
    }
    return gameItemUseAllowed(usesGame_[kRevive], 1) ? Verdict::OfferRevive : Verdict::GameOver;
}

int StarGame::revivePrice() const { return GetItemPrice(GAME_ITEM_RETRY, usesLevel_[kRevive]); }

StarGame::GameOverInfo StarGame::gameOver() {
    GameOverInfo info;
    info.total = total();
    info.best = best();
    info.reward = star_rules::rewardGold(info.total);
    if (info.reward > 0) info.rewardPaid = wallet_.change(info.reward) == 1;
    if (info.total >= info.best) storage_.setInt(starKey(star_keys::kSaveBestLevel), Cur_Level);
    state_ = kOver;
    info.level = Cur_Level;
    info.levelScore = Cur_LevelScore;
    Cur_Level = 0;
    Cur_LevelScore = 0;
    saveGame();
    storage_.setInt(starKey(star_keys::kSaveLevel), 0);
    storage_.setInt(starKey(star_keys::kSaveLevelScore), 0);
    storage_.flush();
    ++finished_;
    return info;
}

void StarGame::resetGame() {
    board_.clear();
    state_ = kOver;
    Cur_Level = 0;
    Cur_LevelScore = 0;
    saveGame();
    storage_.setInt(starKey(star_keys::kSaveLevel), Cur_Level);
    storage_.setInt(starKey(star_keys::kSaveLevelScore), Cur_LevelScore);
    storage_.flush();
    Is_Continue = false;
}

void StarGame::pause() {
    if (state_ == kPlaying) state_ = kPaused;
}

bool StarGame::resume() {
    if (state_ != kPaused) return false;
    if (levelEndHeld_) {
        levelEndHeld_ = false;
        state_ = kNoMove;
        return true;
    }
    state_ = kPlaying;
    return false;
}

// ---- items ----

int StarGame::itemPrice(Item i) const { return GetItemPrice(itemRow(i), usesLevel_[i]); }

StarGame::ItemStatus StarGame::buyItem(Item item) {
    if (!gameItemUseAllowed(usesGame_[item], kItemLimit)) return ItemStatus::BeyondTimes;
    if (wallet_.change(-itemPrice(item)) != 1) return ItemStatus::NoGold;
    countUse(item, true, true);
    return ItemStatus::Done;
}

void StarGame::countUse(Item item, bool level, bool game) {
    if (level) ++usesLevel_[item];
    if (game) ++usesGame_[item];
    storeCounters();
}

void StarGame::storeCounters() {
    for (int i = 0; i < kItemCount; ++i) {
        storage_.setInt(starKey(star_keys::kFirstGameCounter + i), usesGame_[i]);
        storage_.setInt(starKey(star_keys::kFirstLevelCounter + i), usesLevel_[i]);
    }
    storage_.flush();
}

void StarGame::resetLevelCounters() {
    for (int i = 0; i < kRevive; ++i) usesLevel_[i] = 0;
    storeCounters();
}

StarGame::ItemStatus StarGame::useLucky() {
    if (state_ != kPlaying || !inputEnabled_ || isPicking()) return ItemStatus::NotNow;
    if (!board_.isFull()) return ItemStatus::StartUse;
    if (usesLevel_[kLucky] >= kItemLimit) return ItemStatus::CantUseLucky;
    ItemStatus s = buyItem(kLucky);
    if (s != ItemStatus::Done) return s;
    state_ = kSettingUp;
    inputEnabled_ = false;
    luckyColour_ = board_.majorityColour();
    board_.convertRandom(luckyColour_, 5, random_, changes_);
    return ItemStatus::Done;
}

bool StarGame::finishLucky() {
    saveGame();
    return afterRemoval();
}

StarGame::ItemStatus StarGame::useRefresh() {
    if (state_ != kPlaying || !inputEnabled_ || isPicking()) return ItemStatus::NotNow;
    bool pairable = false;
    for (int c = 0; c < StarBoard::kColours; ++c) pairable = pairable || board_.count(c) >= 2;
    if (!pairable) return ItemStatus::NotNow;
    ItemStatus s = buyItem(kRefresh);
    if (s != ItemStatus::Done) return s;
    board_.reform(random_, swaps_);
    saveGame();
    return ItemStatus::Done;
}

StarGame::ItemStatus StarGame::useUndo() {
    if (state_ != kPlaying || !inputEnabled_ || isPicking()) return ItemStatus::NotNow;
    if (positionBefore_.empty()) return ItemStatus::CantUseOnStart;
    // Only a removal since the last save can be taken back: the saved board is the one before it.
    if (position_.empty() || board_.toText() == position_) return ItemStatus::CantUseRepeat;
    StarBoard restored;
    if (!restored.fromText(position_)) return ItemStatus::CantUseRepeat;
    ItemStatus s = buyItem(kUndo);
    if (s != ItemStatus::Done) return s;
    inputEnabled_ = false;
    board_ = restored;
    total_.set(scoreBefore_);
    hp_ = hpBefore_;
    saveGame();
    inputEnabled_ = true;
    return ItemStatus::Done;
}

StarGame::ItemStatus StarGame::beginPick(Item item) {
    if (item != kMagicColor && item != kBreak) return ItemStatus::NotNow;
    if (state_ != kPlaying || !inputEnabled_ || isPicking()) return ItemStatus::NotNow;
    if (!gameItemUseAllowed(usesGame_[item], kItemLimit)) return ItemStatus::BeyondTimes;
    if (wallet_.gold() < itemPrice(item)) return ItemStatus::NoGold;
    picking_ = item;
    picked_ = -1;
    return ItemStatus::Done;
}

bool StarGame::pickStar(int cell) {
    if (picking_ != kMagicColor || cell < 0 || cell >= StarBoard::kCells || !board_.hasStar(cell)) return false;
    picked_ = cell;
    return true;
}

StarGame::ItemStatus StarGame::applyColour(int colour) {
    if (picking_ != kMagicColor || picked_ < 0 || colour < 0 || colour >= StarBoard::kColours ||
        board_.at(picked_) == colour)
        return ItemStatus::NotNow;
    ItemStatus s = buyItem(kMagicColor);
    int cell = picked_;
    picking_ = kItemCount;
    picked_ = -1;
    if (s != ItemStatus::Done) return s;
    board_.set(cell, int8_t(colour));
    changes_.clear();
    changes_.push(uint8_t(cell));
    saveGame();
    // A changed colour can take away the last pair: the level then ends.
    if (!board_.hasMove()) state_ = kNoMove;
    return ItemStatus::Done;
}

StarGame::ItemStatus StarGame::applyHammer(int cell) {
    if (picking_ != kBreak) return ItemStatus::NotNow;
    if (cell < 0 || cell >= StarBoard::kCells || !board_.hasStar(cell)) return ItemStatus::Missed;
    ItemStatus s = buyItem(kBreak);
    picking_ = kItemCount;
    if (s != ItemStatus::Done) return s;
    inputEnabled_ = false;
    StarBoard::Cells one;
    one.push(uint8_t(cell));
    removeCells(one, true);
    return ItemStatus::Done;
}

StarGame::ItemStatus StarGame::reviveWithGold() {
    if (wallet_.change(-revivePrice()) != 1) return ItemStatus::NoGold;
    countUse(kRevive, true, true);
    board_.clear();
    levelPassed_ = true;
    return ItemStatus::Done;
}

void StarGame::freeRevive() {
    countUse(kRevive, false, true);
    board_.clear();
    levelPassed_ = true;
}

void StarGame::saveGame() {
    if (state_ == kNoMove || state_ == kOver) {
        position_.clear();
        positionBefore_.clear();
    } else {
        positionBefore_ = position_;
        position_ = board_.toText();
    }
    StarSaveData d{positionBefore_, position_, total(), scoreBefore_, hp_, hpBefore_};
    storage_.writeData(encodeStarSave(d));
}

void StarGame::addTotalScore(int points) {
    total_.set(total() + points);
    if (total() > best()) {
        best_.set(total());
        storage_.setInt(starKey(star_keys::kBestScore), best());
        storage_.flush();
    }
}
