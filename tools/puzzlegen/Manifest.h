#pragma once
// The committed list of every puzzle ("puzzles.txt"): one line per puzzle in catalogue order,
//   path <TAB> mate moves <TAB> solver nodes <TAB> FEN <TAB> main line (ICCS moves)
// Lines starting with '#' are comments. The build writes each board as its 256-byte file.
#include <string>
#include <vector>

#include "Generator.h"

namespace puzzlegen {

std::string manifestLine(const Puzzle& p);
// Reads a manifest; false with the first bad line in *error.
bool readManifest(const std::string& file, std::vector<Puzzle>& out, std::string* error);
bool parseManifestLine(const std::string& line, Puzzle& out, std::string* error);
// The model and flat index of a path, from the catalogue tables; false when it names no puzzle.
bool locatePath(const std::string& path, int& model, int& flatIndex);

}  // namespace puzzlegen
