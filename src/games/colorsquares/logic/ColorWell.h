#pragma once
// The falling colour squares game without its screen. A group of six squares (one per column)
// falls into a 12-row, 6-column well; each square settles on its own column. Same-colour groups
// of three or more that touch along edges vanish and score, squares above fall, tall columns shed
// squares into lower neighbours, and the cascade repeats. At most five rows stay in the well:
// rows beyond are pushed into an 11-row hidden store below it and come back when the well empties.
// The game ends when a row has to be pushed into a full store.
//
// The screen animates what each step returns and asks for the next step only when its animations
// have ended (`advance`); the group falls only while `stage()` is Falling.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace colorsquares {

inline constexpr int kWellRows = 12;
inline constexpr int kColumns = 6;
inline constexpr int kStoreRows = 11;
inline constexpr int kVisibleRows = 5;
inline constexpr int kGroupStartRow = 12;
inline constexpr int kColours = 6;
inline constexpr int kGroupsPerLevel = 16;  // CFallSquareLayer::sc_level
inline constexpr int kLevels = 6;
// Seconds per fall step for levels 1 to 6 (CFallSquareLayer::sc_arrSpeedLevel).
inline constexpr std::array<float, kLevels> kSpeedLevel = {0.72f, 0.64f, 0.56f, 0.48f, 0.40f, 0.32f};
inline constexpr int kEmpty = -1;

// Level 1 for the first 15 groups, one more every 16 groups, 6 from the 96th group on.
constexpr int levelFor(int groupsDealt) {
    const int q = groupsDealt / kGroupsPerLevel;
    return q >= 0 && q <= kLevels - 1 ? q + 1 : (q < 0 ? 1 : kLevels);
}
constexpr float stepIntervalFor(int level) {
    return kSpeedLevel[(level < 1 ? 1 : level > kLevels ? kLevels : level) - 1];
}
// What one square of a vanishing same-colour group of `size` adds (every square adds it).
constexpr int matchValue(int size) { return size == 3 ? 15 : size * 5 + 5; }

// The warning line stands at the lower edge of this well row once five or more rows are stored;
// -1 while it is hidden.
constexpr int warningLineRow(int storedRows) { return storedRows >= 5 ? 16 - storedRows : -1; }
// The depth shown beside visible row i (0 at the bottom), counted from the bottom of the store.
constexpr int rowDepthLabel(int i, int storedRows) { return storedRows + i + 1; }

struct SavedWell;

enum class Area : uint8_t { Well, Store, Group };

struct Place {
    Area area = Area::Well;
    int row = 0;
    int col = 0;
};

// The square at `from` goes to `to`. All moves of one step happen at once.
struct SquareMove {
    Place from;
    Place to;
};

enum class Stage : uint8_t { Falling, Gravity, Matching, Removal, LevelOff, TurnEnd, Over };

enum class KeepKind : uint8_t { None, MakeUp, GoDown, Full };

struct StepResult {
    Stage stage = Stage::Falling;    // the step that was done
    std::vector<SquareMove> moves;   // Gravity, MakeUp / GoDown at the turn end
    std::vector<Place> marked;       // Matching: squares that vanish; Removal: squares removed
    std::vector<Place> hops;         // LevelOff: the sliding square's cells, from where it was
    int points = 0;                  // Matching: points added
    int removed = 0;                 // Removal: squares removed
    KeepKind keep = KeepKind::None;  // TurnEnd
};

struct FallResult {
    bool landed = false;
    std::array<bool, kColumns> moved{};  // columns whose square went one row down
    std::vector<SquareMove> attached;    // on landing: group square -> well cell
};

class ColorWell {
public:
    // `rand(min, max)`: an integer with both ends included.
    using Rand = std::function<int(int, int)>;
    explicit ColorWell(Rand rand);

    // Empty well and store, score 0, two new groups, one group dealt.
    void newGame();

    Stage stage() const { return stage_; }
    bool over() const { return stage_ == Stage::Over; }
    int well(int row, int col) const { return well_[row][col]; }
    int store(int row, int col) const { return store_[row][col]; }
    int groupColour(int col) const { return group_[col]; }
    int nextColour(int col) const { return next_[col]; }
    int groupRow() const { return groupRow_; }
    // Row at which the group's square of a column is shown (it stops early over a filled cell).
    int squareRow(int col) const { return squareRow_[col]; }
    int score() const { return score_; }
    int bestScore() const { return best_; }
    void setBestScore(int best) { best_ = best; }
    int groupsDealt() const { return groupsDealt_; }
    int level() const { return levelFor(groupsDealt_); }
    float stepInterval() const { return stepIntervalFor(level()); }
    bool levelOffPending() const { return levelOffPending_; }

    // Non-empty rows counted from the bottom up to the first empty row.
    int visibleRows() const;
    int storedRows() const;

    // Adds dt to the step timer; true when a fall step is due.
    bool tick(float dt);

    // Turning is allowed while no square of the group has touched down.
    bool canTurn() const;
    bool turnLeft();
    bool turnRight();

    // One fall step (Falling only): free columns step down, or the group lands.
    FallResult fallStep();
    // The next step of the resolution of a landed group; call once the previous one's animations
    // have ended.
    StepResult advance();

    // The game as it will stand when the group now falling (or the one after the resolution under
    // way) falls: a resolution still running is played to its end on a copy. False when that
    // ends the game: there is nothing to resume then.
    bool saved(SavedWell& out) const;
    // Takes over a decoded save (decodeSavedWell); the group falls on from where it was.
    void restore(const SavedWell& s);

    // Fixtures for tests and for a screen that rebuilds a position.
    void setWell(int row, int col, int colour) { well_[row][col] = colour; }
    void setStore(int row, int col, int colour) { store_[row][col] = colour; }
    void setGroup(const std::array<int, kColumns>& colours);
    void setGroupsDealt(int n) { groupsDealt_ = n; }
    void setStage(Stage s) { stage_ = s; }

private:
    void drawGroup(std::array<int, kColumns>& g);
    void startGroup();
    StepResult gravity();
    StepResult matching();
    StepResult removal();
    StepResult levelOff();
    StepResult turnEnd();
    void settle(std::vector<SquareMove>& moves);
    int height(int col) const;

    Rand rand_;
    std::array<std::array<int, kColumns>, kWellRows> well_{};
    std::array<std::array<int, kColumns>, kStoreRows> store_{};
    std::array<int, kColumns> group_{};
    std::array<int, kColumns> next_{};
    std::array<int, kColumns> squareRow_{};
    std::array<std::array<bool, kColumns>, kWellRows> marked_{};
    int groupRow_ = kGroupStartRow;
    int groupsDealt_ = 1;
    int score_ = 0;
    int best_ = 0;
    float timer_ = 0;
    Stage stage_ = Stage::Falling;
    bool clearNoted_ = false;
    bool levelOffPending_ = false;
    bool matchesFound_ = false;
};

}  // namespace colorsquares
