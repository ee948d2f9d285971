#include "games/hexagon/logic/HexRecord.h"

#include "engine/core/LittleEndian.h"
#include "games/hexagon/logic/HexShapes.h"

namespace hexgame {

namespace {

using qe::le::emitI32;
using qe::le::takeI32;

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

std::array<uint8_t, kHexDataSize> encodeHexData(const HexData& data) {
    std::array<uint8_t, kHexDataSize> out{};
    uint8_t* p = out.data();
    emitI32(p, data.canContinue);
    emitI32(p, data.score);
    for (const auto& o : data.offeredShapes) {
        emitI32(p, o.shapeType);
        emitI32(p, o.slot);
    }
    for (const auto& c : data.mapCells) {
        emitI32(p, c.row);
        emitI32(p, c.column);
        emitI32(p, c.colour);
    }
    return out;
}

bool decodeHexData(const void* bytes, int length, HexData& out, std::string* why) {
    if (!bytes || length != kHexDataSize)
        return fail(why, "length " + std::to_string(length) + ", expected " + std::to_string(kHexDataSize));
    HexData d;
    const auto* p = static_cast<const uint8_t*>(bytes);
    d.canContinue = takeI32(p);
    d.score = takeI32(p);
    for (auto& o : d.offeredShapes) {
        o.shapeType = takeI32(p);
        o.slot = takeI32(p);
    }
    for (auto& c : d.mapCells) {
        c.row = takeI32(p);
        c.column = takeI32(p);
        c.colour = takeI32(p);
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
