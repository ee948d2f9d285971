#pragma once
// The body scrambler of the transport: complete little-endian 32-bit words are XORed with the key
// word and every byte is inverted. Not a cipher, only what both peers expect on the wire.
#include <cstddef>
#include <cstdint>

void SPEncrypt2_0_Encrypt(uint8_t* data, size_t length, uint32_t key);
void SPEncrypt2_0_Decode(uint8_t* data, size_t length, uint32_t key);
