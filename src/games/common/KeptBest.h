#pragma once
// A casual game's best score kept in a settings key of its own, apart from the game's save file,
// so that a damaged or lost save cannot take the best with it. Games that used to keep the best
// only inside their save hand that value over on the first read; from then on the key rules.
#include <string>

class KeptBest {
public:
    // The key "casual_best_<gameId>".
    static KeptBest forGame(int gameId);
    explicit KeptBest(std::string key) : key_(std::move(key)) {}

    // The kept best. While the key was never written, `fromSave` (the best the old save holds,
    // 0 when there is none) is taken over and stored.
    int read(int fromSave);
    // Raises the kept best to `score` when it is higher (stored at once); returns the kept best.
    int offer(int score);

    const std::string& key() const { return key_; }

private:
    std::string key_;
};
