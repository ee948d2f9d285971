#include "challenge/NewGameOrContine.h"

#include "app/ScreenCreate.h"
#include "challenge/NewGameTags.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "common/PubUtil.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "persistence/SaveFileManager.h"
#include "rules/PositionStructMD.h"

using namespace qe;

bool NewGameOrContine::setup(const std::string& layout, Node* layer, int m, const std::string& p) {
    mode = m;
    puzzle = p;
    return initBase(layout, layer, m);
}

bool NewGameOrContine::initPanel(ui::Widget*) {
    wireButton(newgame_tags::kContinue, [this] { open(false); });
    wireButton(newgame_tags::kNewGame, [this] { open(true); });
    return true;
}

void NewGameOrContine::open(bool newGame) {
    SaveFileManager::getInstance()->setNewGame(newGame);
    Scene* scene = nullptr;
    if (mode == 2) scene = PlayUIWs::createSceneByChanllege(puzzle);
    else if (mode == 1) scene = PlayUIWs::createPlayersScene();
    else scene = PlayUIWs::createScene();
    // The preview (our parent) goes with the question.
    Node* preview = getParent();
    close();
    if (preview) preview->removeFromParentLater();
    if (scene) Director::getInstance()->pushScene(scene);
}

std::optional<std::array<uint8_t, 256>> TempPlayUILayer::puzzleBoard(const std::string& path) {
    PositionStructMD pos;
    pos.Startup(nullptr, path.c_str());
    std::array<uint8_t, 256> board{};
    std::copy(std::begin(pos.ucpcSquares), std::end(pos.ucpcSquares), board.begin());
    return board;
}

void TempPlayUILayer::showChallengeButtons(ui::Widget* art) {
    // The two buttons at the bottom left (new game, undo) have no meaning over a puzzle; the
    // first place shows the way back instead.
    ui::Widget* first = ui::Helper::seekWidgetByTag(art, playui_tags::kNewGameButton);
    ui::Widget* second = ui::Helper::seekWidgetByTag(art, playui_tags::kUndoButton);
    if (second) second->setVisible(false);
    if (!first) return;
    first->setVisible(false);
    Sprite* back = Sprite::create("challenge/back.png");
    back->setPosition(first->getPosition());
    if (first->getParent()) first->getParent()->addChild(back, first->getLocalZOrder());
}

TempPlayUILayer* TempPlayUILayer::create(const std::string& layout, int mode, const std::string& puzzle) {
    return createWith(new TempPlayUILayer(), [&](TempPlayUILayer& l) { return l.init(layout, mode, puzzle); });
}

bool TempPlayUILayer::init(const std::string& layout, int mode, const std::string& puzzle) {
    if (!Layer::init()) return false;
    if (ui::Widget* art = ui::LayoutReader::createFromFile(layout)) {
        addChild(art, 0);
        // The saved board, shown with the same piece pictures as the game.
        Node* pieces = ui::Helper::seekWidgetByTag(art, playui_tags::kPieceLayer);
        auto board = SaveFileManager::getInstance()->getChessData(mode == 2, puzzle);
        // A puzzle whose saved game cannot be read shows its own position.
        if (!board && mode == 2) board = puzzleBoard(puzzle);
        if (mode == 2) showChallengeButtons(art);
        if (pieces && board) {
            for (int sq = 0; sq < 256; ++sq) {
                int pc = (*board)[sq];
                if (pc == 0) continue;
                Sprite* s = Sprite::create(PUB_strformat("playui/piece/%d.png", pc));
                s->setPosition(chessboard::indexToPos(sq));
                pieces->addChild(s, 1);
            }
        }
    }
    if (NewGameOrContine* question = NewGameOrContine::create("newgame/newgame_1.json", this, mode, puzzle))
        addChild(question, 10);
    return true;
}
