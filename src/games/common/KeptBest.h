#pragma once
// A casual game's best score kept in a settings key of its own, apart from the game's save file,
// so that a damaged or lost save cannot take the best with it. Games that used to keep the best
// only inside their save hand that value over on the first read.
#include <string>

class KeptBest {
public:
    // The key "casual_best_<gameId>".
    static KeptBest forGame(int gameId);
    explicit KeptBest(std::string key) : key_(std::move(key)) {}

    // The kept best, given the best the save holds (0 when there is none). While the key was never
    // written the save's best is taken over. An intact save may hold a higher best than the key
    // (raised since the last settings flush before a kill): the higher one counts; a damaged
    // save's value never does once the key exists.
    int read(int fromSave, bool saveIntact);
    // Raises the kept best to `score` when it is higher; returns the kept best. A raise is
    // committed in the background (`flushNow` waits for the disk instead): a game saves after
    // every move and must not hold a frame for a disk sync.
    int offer(int score, bool flushNow = false);

    const std::string& key() const { return key_; }

private:
    std::string key_;
};
