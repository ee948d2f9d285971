#include "engine/platform/PictureSize.h"

#include <cstring>

namespace qe {
namespace {

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le24(const uint8_t* p) { return le16(p) | uint32_t(p[2]) << 16; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

bool png(const uint8_t* d, size_t n, PictureSize& out) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(d, kSig, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    out = {be32(d + 16), be32(d + 20)};
    return true;
}

bool bmp(const uint8_t* d, size_t n, PictureSize& out) {
    if (n < 26 || d[0] != 'B' || d[1] != 'M') return false;
    const uint32_t header = le32(d + 14);
    if (header == 12) {  // the old OS/2 header: 16-bit sides
        out = {le16(d + 18), le16(d + 20)};
        return true;
    }
    // Signed sides; a negative height means rows top-down.
    const int64_t w = int32_t(le32(d + 18)), h = int32_t(le32(d + 22));
    out = {w < 0 ? -w : w, h < 0 ? -h : h};
    return true;
}

bool gif(const uint8_t* d, size_t n, PictureSize& out) {
    if (n < 10 || std::memcmp(d, "GIF8", 4) != 0) return false;
    out = {le16(d + 6), le16(d + 8)};
    return true;
}

bool jpeg(const uint8_t* d, size_t n, PictureSize& out) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF) return false;
        const uint8_t marker = d[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const size_t len = be16(d + at + 2);
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > n) return false;
            out = {be16(d + at + 7), be16(d + at + 5)};
            return true;
        }
        if (marker == 0xDA || marker == 0xD9 || len < 2) return false;
        at += 2 + len;
    }
    return false;
}

bool webp(const uint8_t* d, size_t n, PictureSize& out) {
    if (n < 30 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WEBP", 4) != 0) return false;
    if (std::memcmp(d + 12, "VP8X", 4) == 0) {
        out = {int64_t(le24(d + 24)) + 1, int64_t(le24(d + 27)) + 1};
        return true;
    }
    if (std::memcmp(d + 12, "VP8L", 4) == 0) {
        const uint32_t bits = le32(d + 21);
        out = {int64_t(bits & 0x3FFF) + 1, int64_t((bits >> 14) & 0x3FFF) + 1};
        return true;
    }
    if (std::memcmp(d + 12, "VP8 ", 4) == 0) {
        out = {le16(d + 26) & 0x3FFF, le16(d + 28) & 0x3FFF};
        return true;
    }
    return false;
}

}  // namespace

bool readPictureSize(const uint8_t* data, size_t size, PictureSize& out) {
    if (!data) return false;
    return png(data, size, out) || bmp(data, size, out) || gif(data, size, out) || jpeg(data, size, out) ||
           webp(data, size, out);
}

}  // namespace qe
