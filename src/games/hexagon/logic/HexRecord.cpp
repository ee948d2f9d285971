#include "games/hexagon/logic/HexRecord.h"

#include "engine/core/LittleEndian.h"
#include "games/hexagon/logic/HexShapes.h"

namespace hexgame {

namespace {

void put(uint8_t*& p, int32_t v) {
    qe::le::put32(p, static_cast<uint32_t>(v));
    p += 4;
}

int32_t get(const uint8_t*& p) {
    const int32_t v = qe::le::i32(p);
    p += 4;
    return v;
}

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

std::array<uint8_t, kHexDataSize> encodeHexData(const HexData& data) {
    std::array<uint8_t, kHexDataSize> out{};
    uint8_t* p = out.data();
    put(p, data.canContinue);
    put(p, data.score);
    for (const auto& o : data.offeredShapes) {
        put(p, o.shapeType);
        put(p, o.slot);
    }
    for (const auto& c : data.mapCells) {
        put(p, c.row);
        put(p, c.column);
        put(p, c.colour);
    }
    return out;
}

bool decodeHexData(const void* bytes, int length, HexData& out, std::string* why) {
    if (!bytes || length != kHexDataSize)
        return fail(why, "length " + std::to_string(length) + ", expected " + std::to_string(kHexDataSize));
    HexData d;
    const auto* p = static_cast<const uint8_t*>(bytes);
    d.canContinue = get(p);
    d.score = get(p);
    for (auto& o : d.offeredShapes) {
        o.shapeType = get(p);
        o.slot = get(p);
    }
    for (auto& c : d.mapCells) {
        c.row = get(p);
        c.column = get(p);
        c.colour = get(p);
    }
    if (d.score < 0) return fail(why, "negative score");
    bool slotUsed[kOfferSlots] = {};
    for (const auto& o : d.offeredShapes) {
        if (o.shapeType == -1 && o.slot == -1) continue;
        if (!isShapeType(o.shapeType) || o.slot < 0 || o.slot >= kOfferSlots || slotUsed[o.slot])
            return fail(why, "offered shape " + std::to_string(o.shapeType) + " in slot " + std::to_string(o.slot));
        slotUsed[o.slot] = true;
    }
    std::array<bool, kBoardCells> taken{};
    for (const auto& c : d.mapCells) {
        if (c.colour == 0) continue;
        const int index = boardIndex(c.row, c.column);
        if (index < 0)
            return fail(why,
                        "cell (" + std::to_string(c.row) + ", " + std::to_string(c.column) + ") outside the board");
        if (c.colour < 1 || c.colour > 7) return fail(why, "cell colour " + std::to_string(c.colour));
        if (taken[index])
            return fail(why, "cell (" + std::to_string(c.row) + ", " + std::to_string(c.column) + ") twice");
        taken[index] = true;
    }
    out = d;
    return true;
}

}  // namespace hexgame
