// A line of the puzzle manifest (tools/puzzlegen/puzzles.txt, read by the build and the tests):
// any bytes are refused with a reason or give a puzzle whose board and line can be checked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/puzzlegen/Manifest.h"
#include "tools/puzzlegen/PuzzleRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    puzzlegen::Puzzle p;
    std::string why;
    if (!puzzlegen::parseManifestLine(line, p, &why)) return 0;
    if (puzzlegen::isLegalPuzzle(p.board, &why)) puzzlegen::lineMates(p.board, p.line);
    return 0;
}
