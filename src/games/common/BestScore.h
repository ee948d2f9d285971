#pragma once
// A casual game's best score, kept in the settings store under a key of its own, apart from the
// game's saved game and settings records: a damaged save or record then costs the running game
// at most, never the best. Interface thread; the store commits in the background, so a new best
// in the middle of play never holds a frame for a disk sync.
namespace casual {

// The stored best under `key` (never negative). A best still held only by an older record
// (`legacy`, e.g. the value an earlier version kept inside its save) that is higher is taken over
// and stored at once.
int readBest(const char* key, int legacy = 0);
// Stores `score` as the best under `key` when it beats the stored one; true when it did.
bool raiseBest(const char* key, int score);

}  // namespace casual
