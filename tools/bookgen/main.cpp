// bookgen: builds the opening book BOOK.DAT from the opening-lines text.
//   bookgen INPUT.txt OUTPUT.DAT
// Fails (exit 1, nothing written) on a malformed row or an illegal move, naming the line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "search/OpeningLines.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bookgen OPENINGS.txt BOOK.DAT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bookgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<OpeningLine> lines;
    std::vector<BookItem> records;
    BookBuildStats stats;
    std::string error;
    if (!parseOpeningLines(text.str(), lines, error) || !buildBookRecords(lines, records, stats, error)) {
        std::fprintf(stderr, "bookgen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = encodeBookRecords(records);
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "bookgen: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "bookgen: cannot replace %s\n", argv[2]);
        return 1;
    }
    std::printf("bookgen: %zu lines, %d records, %d positions (%d red to move, %d black to move)\n", lines.size(),
                stats.records, stats.positions, stats.redPositions, stats.blackPositions);
    return 0;
}
