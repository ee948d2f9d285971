#pragma once
// The two kinds of player a match runs: one of our strength levels in this process, or an
// outside engine spoken to over UCI.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UciProcess.h"
#include "search/HeadlessPlayLayer.h"

class SearchEngineWsMD;

struct MatchStart {
    std::string fen;         // start position
    std::vector<int> moves;  // moves played from it so far
    // With a time control: both clocks before this move and the increment, in ms; else -1.
    int64_t redMs = -1, blackMs = -1, incMs = 0;
};

class MatchPlayer {
public:
    virtual ~MatchPlayer() = default;
    virtual std::string name() const = 0;
    virtual bool newGame() = 0;
    // The move for the side to move after start.moves, or 0 when the player has none / failed.
    virtual int think(const MatchStart& start) = 0;
};

struct InProcessOptions {
    int level = 3;
    double timeScale = 1.0;       // multiplies the level's time budget
    unsigned long long seed = 0;  // 0: seeded from the clock
};

class InProcessPlayer : public MatchPlayer {
public:
    explicit InProcessPlayer(const InProcessOptions& options);
    ~InProcessPlayer() override;
    std::string name() const override;
    bool newGame() override;
    int think(const MatchStart& start) override;

private:
    InProcessOptions options_;
    std::unique_ptr<SearchEngineWsMD> engine_;
    HeadlessPlayLayer layer_;
    int movesMade_ = 0;
    unsigned long long games_ = 0;
};

struct UciOptions {
    std::string command;
    bool ranksFromOne = true;             // fairy-stockfish writes ranks 1..10; ICCS engines 0..9
    int moveTimeMs = 0;                   // go movetime, or
    int depth = 0;                        // go depth when set
    std::vector<std::string> setOptions;  // "Name=Value"
};

class UciPlayer : public MatchPlayer {
public:
    explicit UciPlayer(const UciOptions& options);
    std::string name() const override;
    bool newGame() override;
    int think(const MatchStart& start) override;

private:
    bool ensureStarted();
    std::string moveText(int mv) const;
    int parseMove(const std::string& text) const;

    UciOptions options_;
    UciProcess process_;
    std::string engineName_;
    bool started_ = false;
};
