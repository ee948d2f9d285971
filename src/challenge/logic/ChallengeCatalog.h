#pragma once
// The three endgame catalogues: killer laws (grouped by the attacking material), road chess and
// famous games. A puzzle is known by its catalogue (model 0, 1, 2) and its flat index in tile
// order; the flat index maps to a group and an index within it by running sums of the counts.
#include <span>
#include <string>

namespace challenge {

struct PuzzleGroup {
    const char* pattern;  // path under the resource root, with "%d" for the number from 1
    int count;
    const char* name;    // tile label without its number (killer laws); null elsewhere
    const char* nameEn;  // the same in English
};

struct Catalogue {
    int model;
    const char* pageName;
    int heroRankRow;
    std::span<const PuzzleGroup> groups;
    int puzzleCount;
    int firstLocked;  // puzzles below this index stay free while the content lock is on
    int fontSize;
    float labelWidth, labelHeight;
};

inline constexpr int kCatalogueCount = 3;
enum Model { kKillerLaws = 0, kRoadChess = 1, kFamousGames = 2 };

// model 0..2; anything else is the killer laws (callers check the model first).
const Catalogue& catalogue(int model);
bool isCatalogue(int model);

// Group of the flat index and the index within it, by running sums of `counts`. A flat index
// past the end maps to the last group (index counted on from its start); a negative one to 0.
int groupOf(const int* counts, int groupCount, int flatIndex);
int indexInGroup(const int* counts, int groupCount, int flatIndex);

// The group of a puzzle of catalogue `model` (0 for road chess and famous games).
int groupIndex(int model, int flatIndex);

// The puzzle's resource path ("" for a flat index outside the catalogue).
std::string puzzlePath(int model, int flatIndex);
// The tile's text: the group name alone for a group of one puzzle, else name + number; road
// chess "第%d局"; famous games their own names.
std::string tileLabel(int model, int flatIndex);
// The English line under the tile's text when the game speaks English: the group in words and
// the number ("Rook+Horse+Pawn 17"), "Street Game %d", the famous games' titles in English.
std::string tileLabelEnglish(int model, int flatIndex);
// The flat index whose file is `path`, or -1.
int flatIndexOfPath(int model, const std::string& path);

// The next-puzzle rule behind the result panel's Next button. From the puzzle `flatIndex`:
// the next one, except that while the lock is on the first locked puzzle is never reached:
// then the last free one is offered again, and only when `retry` is set (the player declined
// to lift the lock); without it the caller asks first (askRating) and plays nothing yet.
// `retry` is cleared when it was used. The answer never goes past the last puzzle.
struct NextPuzzle {
    int flatIndex;
    bool askRating;  // show the rating dialog as the next-puzzle case; no path
};
NextPuzzle nextPuzzle(int model, int flatIndex, bool locked, bool& retry);

bool isLastPuzzle(int model, int flatIndex);

}  // namespace challenge
