#include "Manifest.h"

#include <fstream>
#include <sstream>

#include "challenge/logic/ChallengeCatalog.h"
#include "rules/Notation.h"

namespace puzzlegen {

std::string manifestLine(const Puzzle& p) {
    PositionStructMD pos;
    loadBoard(pos, p.board);
    std::string line =
        p.path + "\t" + std::to_string(p.mateMoves) + "\t" + std::to_string(p.nodes) + "\t" + rules::toFen(pos) + "\t";
    for (size_t i = 0; i < p.line.size(); ++i) line += (i ? " " : "") + rules::toIccs(p.line[i]);
    return line;
}

bool locatePath(const std::string& path, int& model, int& flatIndex) {
    for (int m = 0; m < challenge::kCatalogueCount; ++m) {
        const int i = challenge::flatIndexOfPath(m, path);
        if (i >= 0) {
            model = m;
            flatIndex = i;
            return true;
        }
    }
    return false;
}

bool parseManifestLine(const std::string& text, Puzzle& out, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::vector<std::string> fields;
    std::stringstream in(text);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    if (fields.size() != 5) return fail("expected 5 tab-separated fields");
    out = Puzzle{};
    out.path = fields[0];
    if (!locatePath(out.path, out.model, out.flatIndex)) return fail("no puzzle is named " + out.path);
    char* end = nullptr;
    out.mateMoves = int(std::strtol(fields[1].c_str(), &end, 10));
    if (*end || fields[1].empty()) return fail("bad mate length");
    out.nodes = std::strtoull(fields[2].c_str(), &end, 10);
    if (*end || fields[2].empty()) return fail("bad node count");
    rules::FenBoard board;
    std::string why;
    if (!rules::parseFen(fields[3], board, &why)) return fail("bad FEN: " + why);
    if (board.side != 0) return fail("black to move");
    std::copy(board.squares, board.squares + 256, out.board.begin());
    std::stringstream moves(fields[4]);
    for (std::string mv; moves >> mv;) {
        const int m = rules::parseIccs(mv);
        if (!m) return fail("bad move " + mv);
        out.line.push_back(m);
    }
    return true;
}

bool readManifest(const std::string& file, std::vector<Puzzle>& out, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read " + file;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        Puzzle p;
        std::string why;
        if (!parseManifestLine(line, p, &why)) {
            if (error) *error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        out.push_back(std::move(p));
    }
    return true;
}

}  // namespace puzzlegen
