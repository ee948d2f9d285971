#include "search/OpeningLines.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/LittleEndian.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/OpeningBook.h"

bool parseOpeningLines(const std::string& text, std::vector<OpeningLine>& lines, std::string& error) {
    lines.clear();
    std::istringstream in(text);
    std::string row;
    int number = 0;
    while (std::getline(in, row)) {
        ++number;
        size_t hash = row.find('#');
        if (hash != std::string::npos) row.erase(hash);
        std::istringstream fields(row);
        std::string token;
        if (!(fields >> token)) continue;
        OpeningLine line{number, 0, {}};
        char* end = nullptr;
        long weight = std::strtol(token.c_str(), &end, 10);
        if (end == token.c_str() || *end != '\0' || weight < 1 || weight > 65535) {
            error = "line " + std::to_string(number) + ": weight '" + token + "' is not 1..65535";
            return false;
        }
        line.weight = static_cast<int>(weight);
        while (fields >> token) {
            int mv = rules::parseIccs(token);
            if (mv == 0) {
                error = "line " + std::to_string(number) + ": '" + token + "' is not an ICCS move";
                return false;
            }
            line.moves.push_back(mv);
        }
        if (line.moves.empty()) {
            error = "line " + std::to_string(number) + ": no moves";
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

bool buildBookRecords(const std::vector<OpeningLine>& lines, std::vector<BookItem>& records, BookBuildStats& stats,
                      std::string& error) {
    std::map<std::pair<uint32_t, int>, int> weights;  // (lock, move) -> summed weight
    std::map<uint32_t, int> sideOfLock;
    PositionStructMD pos;
    for (const OpeningLine& line : lines) {
        pos.Startup(nullptr);
        for (size_t i = 0; i < line.moves.size(); ++i) {
            int mv = line.moves[i];
            uint32_t lock = pos.zobrist.lock1;
            if (!pos.LegalMove(mv) || !pos.MakeMove(mv)) {
                error = "line " + std::to_string(line.lineNumber) + ": move " + std::to_string(i + 1) + " '" +
                        rules::toIccs(mv) + "' is illegal";
                return false;
            }
            if (pos.Captured()) pos.SetIrrev();
            int& w = weights[{lock, mv}];
            w = std::min(65535, w + line.weight);
            sideOfLock[lock] = 1 - pos.side;
        }
    }
    records.clear();
    for (const auto& [key, weight] : weights) {
        records.push_back(BookItem{key.first, static_cast<uint16_t>(key.second), static_cast<uint16_t>(weight)});
    }
    std::stable_sort(records.begin(), records.end(), [](const BookItem& a, const BookItem& b) {
        if (a.lock != b.lock) return a.lock < b.lock;
        return a.weight > b.weight;
    });
    if (records.size() > static_cast<size_t>(BOOK_SIZE)) {
        error =
            std::to_string(records.size()) + " records, more than the book holds (" + std::to_string(BOOK_SIZE) + ")";
        return false;
    }
    stats = BookBuildStats{};
    stats.records = static_cast<int>(records.size());
    stats.positions = static_cast<int>(sideOfLock.size());
    for (const auto& [lock, side] : sideOfLock) (side == 0 ? stats.redPositions : stats.blackPositions)++;
    return true;
}

std::vector<uint8_t> encodeBookRecords(const std::vector<BookItem>& records) {
    std::vector<uint8_t> out;
    out.reserve(records.size() * 8);
    for (const BookItem& r : records) {
        qe::le::append32(out, r.lock);
        qe::le::append16(out, r.mv);
        qe::le::append16(out, r.weight);
    }
    return out;
}
