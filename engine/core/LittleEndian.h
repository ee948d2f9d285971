#pragma once
// Little-endian integers in byte buffers: every file and wire format of the project stores its
// integers this way, whatever the machine's own order. Readers take a pointer the caller has
// already checked has room; writers fill a buffer or append to a byte container.
#include <cstdint>

namespace qe::le {

constexpr uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
constexpr int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
constexpr uint64_t u64(const uint8_t* p) { return uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32); }

constexpr void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Cursor forms for fixed records: read or write at p and step past the field.
inline int32_t takeI32(const uint8_t*& p) {
    const int32_t v = i32(p);
    p += 4;
    return v;
}
inline void emitI32(uint8_t*& p, int32_t v) {
    put32(p, static_cast<uint32_t>(v));
    p += 4;
}

// Appends to a std::string, std::vector<uint8_t> or anything with push_back of a byte.
template <typename Bytes>
void append16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<typename Bytes::value_type>(v));
    out.push_back(static_cast<typename Bytes::value_type>(v >> 8));
}
template <typename Bytes>
void append32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<typename Bytes::value_type>(v >> (8 * i)));
}

}  // namespace qe::le
