#pragma once
// The size a picture file announces in its header, read without decoding it, so that a picture
// too large to draw is refused before a decoder allocates for it (a 32-byte BMP can announce
// 10^18 bytes of pixels).
#include <cstddef>
#include <cstdint>

namespace qe {

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};

// Pictures larger than this are refused: no side beyond what renderers take as one texture, and
// no more pixels than a 4096 x 4096 picture (64 MB as RGBA).
inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;

// The announced size of a PNG, BMP, GIF, JPEG or WebP picture; false when the header does not
// say (too short, or a layout this reader does not know).
bool readPictureSize(const uint8_t* data, size_t size, PictureSize& out);

// True when the size fits the limits above.
inline bool pictureSizeAllowed(const PictureSize& s) {
    return s.width > 0 && s.height > 0 && s.width <= kMaxPictureSide && s.height <= kMaxPictureSide &&
           s.width * s.height <= kMaxPicturePixels;
}

}  // namespace qe
