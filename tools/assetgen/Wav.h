#pragma once
// 16-bit mono PCM WAV output.
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Writes samples (clipped to -1..1) as a WAV file, creating its folder; false on failure.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace assetgen
