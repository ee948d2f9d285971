#include "net/SPEncrypt.h"

namespace {
void xorWords(uint8_t* data, size_t length, uint32_t key) {
    for (size_t i = 0; i + 4 <= length; i += 4) {
        data[i] ^= uint8_t(key);
        data[i + 1] ^= uint8_t(key >> 8);
        data[i + 2] ^= uint8_t(key >> 16);
        data[i + 3] ^= uint8_t(key >> 24);
    }
}
void invert(uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) data[i] = uint8_t(~data[i]);
}
}  // namespace

void SPEncrypt2_0_Encrypt(uint8_t* data, size_t length, uint32_t key) {
    xorWords(data, length, key);
    invert(data, length);
}

void SPEncrypt2_0_Decode(uint8_t* data, size_t length, uint32_t key) {
    invert(data, length);
    xorWords(data, length, key);
}
