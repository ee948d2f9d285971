// Any bytes as BOOK.DAT: the reader keeps what it can, and a lookup on the initial position
// never returns a move that is not legal there (nor reads outside the board on the way).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"
#include "search/OpeningBook.h"
#include "search/SearchEngineWsMD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PositionStructMD* pos = [] {
        auto* p = new PositionStructMD;
        p->Startup(nullptr);
        return p;
    }();
    static std::unique_ptr<SearchEngineWsMD> engine = [] {
        std::unique_ptr<SearchEngineWsMD> e = createSearchEngine(3);
        e->setPositionStruct(pos);
        return e;
    }();
    Search.bookSize = loadBookRecords(data, size, Search.bookTable);
    if (engine->SearchBook() != 0 && !pos->LegalMove(engine->SearchBook())) __builtin_trap();
    // Again with the first records claimed by the initial position, so its record walk runs.
    std::vector<uint8_t> copy(data, data + size);
    for (size_t i = 0; i + 8 <= copy.size() && i < 32; i += 8) {
        for (int b = 0; b < 4; ++b) copy[i + b] = static_cast<uint8_t>(pos->zobrist.lock1 >> (8 * b));
    }
    Search.bookSize = loadBookRecords(copy.data(), copy.size(), Search.bookTable);
    int mv = engine->SearchBook();
    if (mv != 0 && !pos->LegalMove(mv)) __builtin_trap();
    return 0;
}
