// Arbitrary bytes through every save-file decoder. Whatever a decoder accepts must encode back
// to bytes it accepts again with the same meaning, so a restored game saves unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "persistence/RecordCodec.h"

using namespace persistence;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChessSaveRecord chess;
    if (decodeChessRecord(data, size, chess)) {
        const auto bytes = encodeChessRecord(chess);
        ChessSaveRecord again;
        if (!decodeChessRecord(bytes.data(), bytes.size(), again) || encodeChessRecord(again) != bytes) std::abort();
        if (chess.moves.size() > kMaxSavedMoves) std::abort();
    }
    AnqiSaveRecord anqi;
    if (decodeAnqiRecord(data, size, anqi)) {
        const auto bytes = encodeAnqiRecord(anqi);
        AnqiSaveRecord again;
        if (!decodeAnqiRecord(bytes.data(), bytes.size(), again) || encodeAnqiRecord(again) != bytes) std::abort();
        if (size == kAnqiRecordSize && std::memcmp(bytes.data() + 8, data + 8, 256) != 0) std::abort();
    }
    int repaired = 0;
    const ChallengeTable table = decodeChallengeTable(data, size, &repaired);
    const auto tableBytes = encodeChallengeTable(table);
    int repairedAgain = -1;
    if (encodeChallengeTable(decodeChallengeTable(tableBytes.data(), tableBytes.size(), &repairedAgain)) !=
            tableBytes ||
        repairedAgain != 0)
        std::abort();
    const HeroRankTable rank = decodeHeroRank(data, size);
    const auto rankBytes = encodeHeroRank(rank);
    if (decodeHeroRank(rankBytes.data(), rankBytes.size()) != rank) std::abort();
    // A file whose counts are all in range comes back byte for byte; others are clamped on reading.
    if (size >= kHeroRankFileSize) {
        bool inRange = true;
        for (size_t i = 0; i + 4 <= kHeroRankFileSize; i += 4) {
            int32_t v;
            std::memcpy(&v, data + i, 4);  // little-endian machines only, as the record itself
            inRange &= v >= 0 && v <= kHeroRankMaxCount;
        }
        if (inRange && std::memcmp(rankBytes.data(), data, kHeroRankFileSize) != 0) std::abort();
    }
    return 0;
}
