#pragma once
// Helpers for the end-to-end tests that run the real qelvar binary: start it with arguments,
// give each test a fresh data directory, and read its screenshots back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace e2e {

struct RunResult {
    int code = -1;
    std::string output;
};

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs QELVAR_EXE with the arguments (through the shell), stdout and stderr together.
inline RunResult runQelvar(const std::string& args) {
    RunResult r;
    std::string cmd = "SDL_AUDIODRIVER=dummy " + quote(QELVAR_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One folder per test process: two builds running their tests at once must not share one.
inline std::string freshDir(const std::string& name) {
    std::string dir = ::testing::TempDir() + "qelvar_e2e_" + name + "_" + std::to_string(::getpid());
    std::string cmd = "rm -rf " + quote(dir);
    if (std::system(cmd.c_str()) != 0) return dir;
    qe::FileUtils::makeDirectories(dir);
    return dir;
}

// An RGBA copy of a screenshot; empty (w = 0) when it cannot be read.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

inline Picture load(const std::string& path) {
    Picture pic;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pic;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.rgba.resize(size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        std::copy(row, row + s->w * 4, pic.rgba.begin() + size_t(y) * s->w * 4);
    }
    SDL_FreeSurface(s);
    return pic;
}

// How varied a picture is: distinct colours and the luminance range, sampled every 4th pixel.
// A blank or failed render has few colours and no contrast.
struct Variety {
    size_t colours = 0;
    int lumRange = 0;
};

inline Variety variety(const Picture& pic) {
    std::set<uint32_t> colours;
    int minLum = 255, maxLum = 0;
    for (int y = 0; y < pic.h; y += 4)
        for (int x = 0; x < pic.w; x += 4) {
            const uint8_t* p = pic.at(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            minLum = std::min(minLum, lum);
            maxLum = std::max(maxLum, lum);
        }
    return {colours.size(), maxLum - minLum};
}

}  // namespace e2e
