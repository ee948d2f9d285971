#include "challenge/TempPlayUILayer.h"

#include "app/ScreenCreate.h"
#include "challenge/NewGameOrContine.h"
#include "chess_ui/PlayReadouts.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "chess_ui/logic/PlayClock.h"
#include "chess_ui/logic/PropAllowance.h"
#include "common/ScreenServices.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "persistence/SaveFileManager.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/LevelTable.h"
#include "search/SearchState.h"

using namespace qe;
namespace tags = playui_tags;

std::optional<std::array<uint8_t, 256>> TempPlayUILayer::puzzleBoard(const std::string& path) {
    PositionStructMD pos;
    pos.Startup(nullptr, path.c_str());
    std::array<uint8_t, 256> board{};
    std::copy(std::begin(pos.ucpcSquares), std::end(pos.ucpcSquares), board.begin());
    return board;
}

TempPlayUILayer* TempPlayUILayer::create(const std::string& layout, int mode, const std::string& puzzle) {
    return createWith(new TempPlayUILayer(), [&](TempPlayUILayer& l) { return l.init(layout, mode, puzzle); });
}

TempPlayUILayer::~TempPlayUILayer() { pieces.releaseAll(); }

bool TempPlayUILayer::init(const std::string& layout, int mode, const std::string& puzzle) {
    if (!Layer::init()) return false;
    art = ui::LayoutReader::createFromFile(layout);
    if (art) {
        addChild(art, 0);
        // The play screen's own background hides the menu beneath; the sound panel opens only
        // from the game's sound button.
        screenServices().addBackground(this, "playui/playbk.jpg");
        if (ui::Widget* sound = ui::Helper::seekWidgetByTag(art, tags::kSoundPanel)) sound->setVisible(false);
        pieces.attach(ui::Helper::seekWidgetByTag(art, tags::kPieceLayer));

        const bool puzzleMode = mode == SaveFileManager::kModeChallenge;
        std::optional<persistence::ChessSaveRecord> rec =
            SaveFileManager::getInstance()->getChessRecord(puzzleMode, puzzle);
        // A puzzle whose saved game cannot be read shows its own position, the player's red to
        // move.
        if (!rec && puzzleMode) {
            rec.emplace();
            rec->redRole.roleKind = 1;
            if (auto board = puzzleBoard(puzzle)) rec->board = *board;
        }
        if (rec) {
            const bool turned = rec->playInfo.roateChess;
            for (int sq = 0; sq < 256; ++sq)
                if (int pc = rec->board[size_t(sq)]) pieces.create(chessboard::indexToPos(sq), pc, sq, turned);
            if (turned) pieces.turn(180.f);
            if (!rec->moves.empty()) {
                const _move_pccapture& last = rec->moves.back();
                pieces.frame(last.side, chessboard::indexToPos(rules::moveSrc(last.mv)), turned);
                pieces.frame(last.side, chessboard::indexToPos(rules::moveDst(last.mv)), turned);
            }
            PlayReadouts readouts(art);
            PlayClock clock;
            clock.setSeconds(rec->playInfo.time);
            readouts.showClock(clock);
            const bool twoPlayers = mode == SaveFileManager::kModePlayers;
            const _st_role_info_& toMove = rec->side == 1 ? rec->blackRole : rec->redRole;
            readouts.showTurn(rec->side, !twoPlayers && toMove.roleKind == 0);
            PropAllowance props;
            props.loadToday(SettingsStore::getInstance());
            readouts.showProps(props);
            readouts.showLevelPanel(!puzzleMode && !twoPlayers);
            readouts.showLevel(chosenLevel(g_nLevel.load()));
        }
    }
    if (NewGameOrContine* question = NewGameOrContine::create("newgame/newgame_1.json", this, mode, puzzle))
        addChild(question, 10);
    return true;
}
