// Pictures whose header announces more than can be drawn are refused before decoding; the
// announced size is read from each format's header.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/PictureSize.h"
#include "engine/platform/Texture2D.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A BMP header (no pixels) announcing w x h at 24 bits.
std::vector<uint8_t> bmpHeader(int32_t w, int32_t h) {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 10, 54);
    putLe32(b, 14, 40);
    putLe32(b, 18, uint32_t(w));
    putLe32(b, 22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    return b;
}

}  // namespace

TEST(PictureSize, HeadersOfEveryFormat) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool known;
        int64_t w, h;
    };
    std::vector<uint8_t> png = bytes(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0\0\0\0\x80", 24));
    std::vector<uint8_t> gif = bytes(std::string("GIF89a\x20\x03\x58\x02", 10));
    std::vector<uint8_t> jpeg = bytes(std::string("\xff\xd8\xff\xe0\0\x04xx\xff\xc0\0\x11\x08\x01\xe0\x02\x80", 17));
    std::vector<uint8_t> webp = bytes(std::string("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\xff\x3f\0\xff\x3f\0", 30));
    const Case cases[] = {
        {"png", png, true, 256, 128},
        {"bmp", bmpHeader(640, -480), true, 640, 480},
        {"gif", gif, true, 800, 600},
        {"jpeg", jpeg, true, 640, 480},
        {"webp canvas", webp, true, 16384, 16384},
        {"too short", bytes("BM"), false, 0, 0},
        {"not a picture", bytes("hello, world, this is text"), false, 0, 0},
    };
    for (const Case& c : cases) {
        qe::PictureSize s;
        EXPECT_EQ(qe::readPictureSize(c.data.data(), c.data.size(), s), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(s.width, c.w) << c.name;
        EXPECT_EQ(s.height, c.h) << c.name;
    }
    EXPECT_TRUE(qe::pictureSizeAllowed({4096, 4096}));
    EXPECT_FALSE(qe::pictureSizeAllowed({4097, 4096}));
    EXPECT_FALSE(qe::pictureSizeAllowed({16385, 1}));
    EXPECT_FALSE(qe::pictureSizeAllowed({0, 10}));
}

TEST(PictureSize, HugeAnnouncedPicturesAreRefusedBeforeDecoding) {
    for (auto [w, h] : {std::pair{1000000000, 1000000000}, std::pair{INT32_MIN, 2}, std::pair{20000, 1}}) {
        std::vector<uint8_t> b = bmpHeader(w, h);
        b.resize(64, 0);  // a few bytes of "pixels"
        EXPECT_EQ(qe::Texture2D::decodeToSurface(b.data(), b.size()), nullptr) << w << " x " << h;
        EXPECT_NE(std::string(SDL_GetError()).find("refused"), std::string::npos) << SDL_GetError();
    }
    // A real small BMP still decodes.
    std::vector<uint8_t> small = bmpHeader(2, 2);
    small.resize(54 + 2 * 8, 0x7f);  // rows padded to 4 bytes
    SDL_Surface* s = qe::Texture2D::decodeToSurface(small.data(), small.size());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 2);
    SDL_FreeSurface(s);
}
