#include "darkchess/TempAnqiUILayer.h"

#include "challenge/GuideLayer.h"
#include "challenge/NewGameTags.h"
#include "chess_ui/PlayUIWs.h"
#include "common/ScreenServices.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRecord.h"
#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "persistence/SaveFileManager.h"

using namespace qe;

namespace {
constexpr const char* kFirstStartKey = "anqifirststart";

void pushDarkScene() {
    if (Scene* scene = PlayUI::createScene()) Director::getInstance()->pushScene(scene);
}

// The save manager's decision, with a record that would not restore counted as no saved game.
SaveFileManager::SavedGame darkSavedGame() {
    SaveFileManager* saves = SaveFileManager::getInstance();
    SaveFileManager::SavedGame found = saves->openGame(SaveFileManager::kModeAnqi);
    if (found == SaveFileManager::SavedGame::None) return found;
    persistence::AnqiSaveRecord rec;
    darkchess::DarkGame game;
    std::string why;
    if (saves->readAnqiRecord(rec) && darkchess::fromRecord(rec, game, &why)) return found;
    QE_LOGW("no saved game in %s: %s", saves->getCurAnqiFile().c_str(), why.c_str());
    saves->setNewGame(true);
    return SaveFileManager::SavedGame::None;
}
}  // namespace

void TempAnqiUILayer::openFromStartMenu(Node* startMenu) {
    g_nPlayModel = SaveFileManager::kModeAnqi;
    auto& store = SettingsStore::getInstance();
    if (!store.getBoolForKey(kFirstStartKey, true)) {
        clickAnqiModeBtn(startMenu);
        return;
    }
    store.setBoolForKey(kFirstStartKey, false);
    store.flush();
    NewerGuide* guide = NewerGuide::create("playui/darkchess/help", 1, [startMenu] {
        if (g_nPlayModel == SaveFileManager::kModeAnqi) clickAnqiModeBtn(startMenu);
    });
    if (guide && startMenu) startMenu->addChild(guide, 9999, 24);
}

void TempAnqiUILayer::clickAnqiModeBtn(Node* startMenu) {
    SaveFileManager* saves = SaveFileManager::getInstance();
    switch (darkSavedGame()) {
        case SaveFileManager::SavedGame::Ask:
            if (startMenu)
                if (TempAnqiUILayer* preview = create("playui/playui_dark.json")) {
                    startMenu->addChild(preview, 100);
                    return;
                }
            saves->setNewGame(false);
            break;
        case SaveFileManager::SavedGame::Continue: saves->setNewGame(false); break;
        case SaveFileManager::SavedGame::None: saves->setNewGame(true); break;
    }
    pushDarkScene();
}

TempAnqiUILayer* TempAnqiUILayer::create(const std::string& layout) {
    auto* layer = new TempAnqiUILayer();
    if (layer->initPreview(layout)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TempAnqiUILayer::initPreview(const std::string& layout) {
    if (!Layer::init()) return false;
    if (ui::Widget* art = ui::LayoutReader::createFromFile(layout)) {
        addChild(art, 0);
        // The play screen as it will look, over the menu: its background, no sound panel.
        screenServices().addBackground(this, "playui/playbk.jpg");
        if (ui::Widget* sound = ui::Helper::seekWidgetByTag(art, playui_dark_tags::kSoundPanel))
            sound->setVisible(false);
        // The saved pieces, face up or face down as they lie, under the question.
        Node* board = ui::Helper::seekWidgetByTag(art, playui_dark_tags::kBoard);
        SaveFileManager* saves = SaveFileManager::getInstance();
        auto slots = saves->getAnqiData();
        if (board && slots) {
            for (int cell = 0; cell < 32; ++cell) {
                const _st_Piece_flip_& s = (*slots)[size_t(cell)];
                if (!darkchess::isPiece(s.pieceCode)) continue;
                PlayUI::createPieceSprite(board, cell, s.pieceCode, s.faceUp == 1);
            }
        }
        // The clock and the sides as the game will go on, not those of a new deal.
        persistence::AnqiSaveRecord rec;
        darkchess::DarkGame saved;
        if (saves->readAnqiRecord(rec) && darkchess::fromRecord(rec, saved)) PlayUI::showClockAndSides(art, saved);
    }
    if (auto* question = createPanel<AnqiNewGameOrContine>("newgame/newgame_1.json", this, 3, std::string()))
        addChild(question, 10);
    return true;
}

bool AnqiNewGameOrContine::initPanel(ui::Widget*) {
    wireButton(newgame_tags::kContinue, [this] { openDark(false); });
    wireButton(newgame_tags::kNewGame, [this] { openDark(true); });
    return true;
}

void AnqiNewGameOrContine::openDark(bool newGame) {
    SaveFileManager::getInstance()->setNewGame(newGame);
    Node* preview = getParent();
    close();
    if (preview) preview->removeFromParentLater();
    pushDarkScene();
}
