#pragma once
// A dark-chess game without a screen: the board, the colours, whose turn it is, the two sides'
// step counts, the clock, the action stack and the end of the game. The play screen turns taps
// into actions here and draws what an applied action reports.
//
// Turn order: the player always starts; the first piece the player turns over gives the player
// its colour and the computer the other. Each turn-over, move or capture hands the turn over.
// The game ends when nothing is face down and one side has no piece left (the other side wins),
// or when the side to move has pieces but no possible action (it loses). It is drawn when the
// same position comes up for the fifth time with the same side to move, or after a long run of
// plain moves (no capture, no turn-over): a lone piece that the other side cannot catch would
// otherwise be chased for ever.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "darkchess/logic/DarkAction.h"
#include "darkchess/logic/DarkBoard.h"
#include "persistence/ChessRecords.h"

namespace darkchess {

class DarkRandom;

// What applying an action did, for the screen to show.
struct DarkOutcome {
    bool applied = false;
    bool decidedColors = false;  // this turn-over gave the player its colour
    int code = 0;                // the piece that acted (turned over, moved or capturing)
    int captured = 0;            // code of the captured piece
    bool turnChanged = false;
    bool over = false;  // the game ended with this action
};

// Why a game ended.
enum class DarkEnd {
    kNone = 0,
    kAllTaken,    // nothing face down and one side has no piece left
    kNoAction,    // the side to move has pieces but no possible action: it loses
    kNoStep,      // the computer found no action: the player wins
    kRepetition,  // draw: the same position for the third time
    kQuietRun,    // draw: kQuietDrawActions actions in a row without a capture or a turn-over
};

class DarkGame {
public:
    // The fifth time one position (every cell and the side to move) comes up is a draw. The
    // computer's random steps make short cycles common while a chase is still being won, so the
    // third time would cut off games that still end with a capture.
    static constexpr int kRepetitionDraw = 5;
    // Forty actions a side (80 in all) in a row with no capture and no turn-over is a draw: a
    // chase that can succeed on the 4 x 8 board takes its piece in far fewer; one that cannot
    // would go on for ever.
    static constexpr int kQuietDrawActions = 80;

    DarkGame() = default;

    // New deal: every piece face down, colours undecided, the player to move, clock at 0.
    void deal(DarkRandom& rng);

    const DarkBoard& getBoard() const { return board; }
    DarkBoard& boardForSetup() { return board; }  // tests and restoring only
    int getPlayerColor() const { return playerColor; }
    int getAIColor() const { return AIColor; }
    int getSdPlayer() const { return sdPlayer; }
    bool isPlayerTurn() const { return sdPlayer == 1; }
    bool colorsDecided() const { return playerColor != kUndecided; }
    // Colour of the side to move (kUndecided before the first turn-over).
    int colorToMove() const { return sdPlayer == 1 ? playerColor : AIColor; }
    bool getBGameOver() const { return bGameOver; }
    bool getNoStep() const { return noStep; }
    // Once over: whether the player won, and the step count of the side to move at the end.
    bool playerWon() const { return won; }
    bool isDraw() const { return endReason == DarkEnd::kRepetition || endReason == DarkEnd::kQuietRun; }
    DarkEnd getEndReason() const { return endReason; }
    // Actions in a row since the last capture or turn-over (saved with the game).
    int getQuietActions() const { return quietActions; }
    // How often the position now on the board has come up since the last capture or turn-over.
    int timesSeen() const;
    int endSteps() const { return stepsAtEnd; }
    bool getClockRunning() const { return clockRunning; }
    float getTime() const { return time; }
    void addTime(float dt) {
        if (clockRunning && !bGameOver) time += dt;
    }
    int getSelected() const { return selected; }
    void clearSelection() { selected = -1; }
    const std::vector<_move_pccapture_dk>& getActions() const { return actions; }

    // The two sides' records (by colour: 1 red, 0 black); kind 1 human, 0 computer.
    const _st_role_info_& role(int color) const { return roles[color == kRed ? 1 : 0]; }
    _st_role_info_& role(int color) { return roles[color == kRed ? 1 : 0]; }
    int curStep(int color) const { return role(color).curStep; }

    // What the player's tap on `cell` means now: select (kNone with the selection changed), or a
    // turn-over, move or capture to apply; kNone for a tap that breaks a rule.
    DarkAction playerTap(int cell);
    // The computer's action for its turn.
    DarkAction computerAction(DarkRandom& rng) const;
    // Applies an action of the side to move; an action that breaks a rule is refused (applied false).
    DarkOutcome apply(const DarkAction& action);

    // Restoring a saved game (the record's checks are in DarkRecord).
    // The quiet-run count comes with it; the positions seen before the save are not kept, so the
    // repetition count starts again from the restored position.
    void restore(const DarkBoard& b, const _st_anqi_play_info& info, const _st_role_info_& red,
                 const _st_role_info_& black, int quietActions = 0);
    _st_anqi_play_info getPlayInfo() const;

    // The winner's colour when the game is over on this board with `colorToMove` to move, else -1.
    static int winnerOf(const DarkBoard& board, int colorToMove);

private:
    bool legal(const DarkAction& a) const;
    void decideRole(int color);
    void changeRole();
    void endIfOver(DarkOutcome& out);
    void finish(DarkEnd reason, bool playerWins, int stepsColor, DarkOutcome& out);
    using PositionKey = std::array<uint8_t, kCells + 1>;
    PositionKey positionKey() const;
    void rememberPosition();

    DarkBoard board;
    int playerColor = kUndecided;
    int AIColor = kUndecided;
    int sdPlayer = 1;
    bool clockRunning = false;
    float time = 0.f;
    bool bGameOver = false;
    bool noStep = false;
    bool won = false;
    int stepsAtEnd = 0;
    int selected = -1;
    _st_role_info_ roles[2];  // [0] black, [1] red
    std::vector<_move_pccapture_dk> actions;
    DarkEnd endReason = DarkEnd::kNone;
    int quietActions = 0;
    // Positions since the last capture or turn-over (at most kQuietDrawActions + 1).
    std::vector<PositionKey> seen;
};

}  // namespace darkchess
