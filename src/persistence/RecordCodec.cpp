#include "persistence/RecordCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/LittleEndian.h"
#include "engine/core/Log.h"

namespace persistence {

void putI32(uint8_t* p, int32_t v) { qe::le::put32(p, static_cast<uint32_t>(v)); }

int32_t getI32(const uint8_t* p) { return qe::le::i32(p); }

void putF32(uint8_t* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    putI32(p, static_cast<int32_t>(u));
}

float getF32(const uint8_t* p) {
    const uint32_t u = static_cast<uint32_t>(getI32(p));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

bool hasVersionText(const uint8_t* data, size_t n) {
    return data && n >= sizeof(kVersionText) && std::memcmp(data, kVersionText, sizeof(kVersionText)) == 0;
}

namespace {

bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

bool isPieceCode(int32_t c) { return (c >= 8 && c <= 14) || (c >= 16 && c <= 22); }

bool isPlayableSquare(int sq) {
    const int row = sq >> 4, col = sq & 15;
    return row >= 3 && row <= 12 && col >= 3 && col <= 11;
}

bool isSide(int32_t s) { return s == 0 || s == 1; }

bool isTime(float t) { return std::isfinite(t) && t >= 0.f; }

// Longest search the engines are configured for, with room to spare; a larger value can only
// come from a damaged file and would let the computer think forever.
constexpr int32_t kMaxSearchDepth = 32;

void putPlayInfo(uint8_t* p, const _st_play_info& s) {
    p[0] = s.undo;
    p[1] = s.cmputerMove;
    p[2] = s.startGame;
    putF32(p + 4, s.time);
    p[9] = s.touched;
    p[10] = s.hintOnce;
    p[11] = s.roateChess;
    p[12] = s.players;
    p[13] = s.drawImprove;
    p[14] = s.pieceRaised;
    putI32(p + 16, s.sideToMove);
}

_st_play_info getPlayInfo(const uint8_t* p) {
    _st_play_info s;
    s.undo = p[0] != 0;
    s.cmputerMove = p[1] != 0;
    s.startGame = p[2] != 0;
    s.time = getF32(p + 4);
    s.touched = p[9] != 0;
    s.hintOnce = p[10] != 0;
    s.roateChess = p[11] != 0;
    s.players = p[12] != 0;
    s.drawImprove = p[13] != 0;
    s.pieceRaised = p[14] != 0;
    s.sideToMove = getI32(p + 16);
    return s;
}

void putRoleInfo(uint8_t* p, const _st_role_info_& r) {
    putI32(p, r.roleKind);
    p[4] = r.moveDone;
    putI32(p + 8, r.curStep);
    p[12] = r.hinted;
    p[13] = r.finishSearch;
    p[14] = r.moving;
}

_st_role_info_ getRoleInfo(const uint8_t* p) {
    _st_role_info_ r;
    r.roleKind = getI32(p);
    r.moveDone = p[4] != 0;
    r.curStep = getI32(p + 8);
    r.hinted = p[12] != 0;
    r.finishSearch = p[13] != 0;
    r.moving = p[14] != 0;
    return r;
}

bool roleValid(const _st_role_info_& r) { return (r.roleKind == 0 || r.roleKind == 1) && r.curStep >= 0; }

}  // namespace

std::vector<uint8_t> encodeChessRecord(const ChessSaveRecord& rec) {
    std::vector<uint8_t> out(kChessRecordSize, 0);
    uint8_t* p = out.data();
    std::memcpy(p, kVersionText, sizeof(kVersionText));
    std::memcpy(p + 5, rec.board.data(), rec.board.size());
    putI32(p + 264, rec.side);
    putPlayInfo(p + 268, rec.playInfo);
    putRoleInfo(p + 288, rec.redRole);
    putRoleInfo(p + 304, rec.blackRole);
    putI32(p + 320, rec.searchInfo.maxDepth);
    const size_t count = std::min(rec.moves.size(), kMaxSavedMoves);
    const size_t first = rec.moves.size() - count;
    for (size_t i = 0; i < count; ++i) {
        const _move_pccapture& m = rec.moves[first + i];
        uint8_t* q = p + kChessMovesOffset + i * kMoveRecordSize;
        putI32(q, m.mv);
        putI32(q + 4, m.pcCaptured);
        putI32(q + 8, m.side);
    }
    return out;
}

bool decodeChessRecord(const uint8_t* data, size_t n, ChessSaveRecord& out, std::string* why) {
    if (!data || n < kChessInfoEnd) return fail(why, "record too short");
    if (n > kChessRecordSize) return fail(why, "record too long");
    if (!hasVersionText(data, n)) return fail(why, "wrong version");
    ChessSaveRecord rec;
    for (int sq = 0; sq < 256; ++sq) {
        const uint8_t c = data[5 + sq];
        if (c != 0 && (!isPieceCode(c) || !isPlayableSquare(sq))) return fail(why, "bad board");
        rec.board[size_t(sq)] = c;
    }
    rec.side = getI32(data + 264);
    if (!isSide(rec.side)) return fail(why, "bad side to move");
    rec.playInfo = getPlayInfo(data + 268);
    if (!isTime(rec.playInfo.time) || !isSide(rec.playInfo.sideToMove)) return fail(why, "bad play info");
    rec.redRole = getRoleInfo(data + 288);
    rec.blackRole = getRoleInfo(data + 304);
    if (!roleValid(rec.redRole) || !roleValid(rec.blackRole)) return fail(why, "bad role info");
    rec.searchInfo.maxDepth = getI32(data + 320);
    if (rec.searchInfo.maxDepth < 0 || rec.searchInfo.maxDepth > kMaxSearchDepth) return fail(why, "bad search depth");
    for (size_t off = kChessMovesOffset; off + kMoveRecordSize <= n && rec.moves.size() < kMaxSavedMoves;
         off += kMoveRecordSize) {
        _move_pccapture m;
        m.mv = getI32(data + off);
        if (m.mv == 0) break;
        m.pcCaptured = getI32(data + off + 4);
        m.side = getI32(data + off + 8);
        const int from = m.mv & 0xff, to = (m.mv >> 8) & 0xff;
        if ((m.mv & ~0xffff) != 0 || !isPlayableSquare(from) || !isPlayableSquare(to) || from == to ||
            (m.pcCaptured != 0 && !isPieceCode(m.pcCaptured)) || !isSide(m.side))
            return fail(why, "bad move record");
        rec.moves.push_back(m);
    }
    out = std::move(rec);
    return true;
}

std::vector<uint8_t> encodeAnqiRecord(const AnqiSaveRecord& rec) {
    std::vector<uint8_t> out(kAnqiRecordSize, 0);
    uint8_t* p = out.data();
    std::memcpy(p, kVersionText, sizeof(kVersionText));
    for (size_t i = 0; i < kAnqiCells; ++i) {
        putI32(p + 8 + i * 8, rec.slots[i].pieceCode);
        putI32(p + 12 + i * 8, rec.slots[i].faceUp);
    }
    putI32(p + 264, rec.quietActions);
    const _st_anqi_play_info& s = rec.playInfo;
    p[268] = s.clockRunning;
    putF32(p + 272, s.time);
    putI32(p + 276, s.playerColor);
    putI32(p + 280, s.AIColor);
    putI32(p + 284, s.sdPlayer);
    putRoleInfo(p + 288, rec.redRole);
    putRoleInfo(p + 304, rec.blackRole);
    return out;
}

bool decodeAnqiRecord(const uint8_t* data, size_t n, AnqiSaveRecord& out, std::string* why) {
    if (!data || n < kAnqiRecordSize) return fail(why, "record too short");
    if (n > kAnqiRecordSize) return fail(why, "record too long");
    if (!hasVersionText(data, n)) return fail(why, "wrong version");
    AnqiSaveRecord rec;
    for (size_t i = 0; i < kAnqiCells; ++i) {
        _st_Piece_flip_& s = rec.slots[i];
        s.pieceCode = getI32(data + 8 + i * 8);
        s.faceUp = getI32(data + 12 + i * 8);
        const bool empty = s.pieceCode == 0 && s.faceUp == 0;
        if (!empty && (!isPieceCode(s.pieceCode) || (s.faceUp != 0 && s.faceUp != 1)))
            return fail(why, "bad piece slot");
    }
    rec.quietActions = getI32(data + 264);
    _st_anqi_play_info& s = rec.playInfo;
    s.clockRunning = data[268] != 0;
    s.time = getF32(data + 272);
    s.playerColor = getI32(data + 276);
    s.AIColor = getI32(data + 280);
    s.sdPlayer = getI32(data + 284);
    const auto isColor = [](int32_t c) { return c >= 0 && c <= 2; };
    if (!isTime(s.time) || !isColor(s.playerColor) || !isColor(s.AIColor) || !isSide(s.sdPlayer))
        return fail(why, "bad play info");
    rec.redRole = getRoleInfo(data + 288);
    rec.blackRole = getRoleInfo(data + 304);
    if (!roleValid(rec.redRole) || !roleValid(rec.blackRole)) return fail(why, "bad role info");
    out = rec;
    return true;
}

ChallengeTable freshChallengeTable() {
    ChallengeTable t{};
    for (int i = 0; i < 3; ++i) t[size_t(i)].model = i;
    return t;
}

std::vector<uint8_t> encodeChallengeTable(const ChallengeTable& table) {
    std::vector<uint8_t> out(kChallengeFileSize, 0);
    uint8_t* p = out.data();
    for (const _st_model_big_small& block : table) {
        putI32(p, block.model);
        p += 4;
        for (int32_t s : block.status) {
            putI32(p, s);
            p += 4;
        }
    }
    return out;
}

ChallengeTable decodeChallengeTable(const uint8_t* data, size_t n, int* repaired) {
    // A short file fills the table as far as it goes, the rest stays 0.
    const size_t have = data ? std::min(n, kChallengeFileSize) : 0;
    std::vector<uint8_t> bytes(kChallengeFileSize, 0);
    if (have) std::memcpy(bytes.data(), data, have);
    ChallengeTable t{};
    int fixes = 0;
    for (size_t b = 0; b < 3; ++b) {
        const uint8_t* block = bytes.data() + b * 201 * 4;
        t[b].model = getI32(block);
        // A head of 0 belongs to a short file that never reached this block.
        if (t[b].model != int32_t(b) && !(t[b].model == 0 && have <= b * 201 * 4)) ++fixes;
        t[b].model = int32_t(b);
        for (size_t i = 0; i < 200; ++i) {
            int32_t s = getI32(block + 4 + i * 4);
            if (s < 0 || s > 2) {
                s = 0;
                ++fixes;
            }
            t[b].status[i] = s;
        }
    }
    if (repaired) *repaired = fixes;
    return t;
}

std::vector<uint8_t> encodeHeroRank(const HeroRankTable& table) {
    std::vector<uint8_t> out(kHeroRankFileSize, 0);
    for (size_t i = 0; i < table.size(); ++i) putI32(out.data() + i * 4, table[i]);
    return out;
}

HeroRankTable decodeHeroRank(const uint8_t* data, size_t n) {
    HeroRankTable t{};
    uint8_t bytes[kHeroRankFileSize] = {};
    if (data) std::memcpy(bytes, data, std::min(n, kHeroRankFileSize));
    bool clamped = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const int32_t v = getI32(bytes + i * 4);
        t[i] = std::clamp(v, int32_t(0), kHeroRankMaxCount);
        clamped |= t[i] != v;
    }
    if (clamped) QE_LOGW("herorank.dat: counts outside 0..%d clamped", kHeroRankMaxCount);
    return t;
}

}  // namespace persistence
