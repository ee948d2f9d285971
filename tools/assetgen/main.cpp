// assetgen: draws every picture and synthesises every sound of the game into a resource folder.
//   assetgen OUTDIR [--sans FONT] [--kai FONT] [--only TEXT] [--list]
// Output depends only on this program and the two font files, so builds are reproducible.
// A manifest (assetgen-manifest.txt) lists what was written.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/Wav.h"

using namespace assetgen;

int main(int argc, char** argv) {
    std::string out, only;
    std::string sans = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::string kai = "/usr/share/fonts/truetype/arphic/ukai.ttc";
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--sans") value(sans);
        else if (a == "--kai") value(kai);
        else if (a == "--only") value(only);
        else if (a == "--list") list = true;
        else if (!a.empty() && a[0] != '-') out = a;
        else {
            std::fprintf(stderr, "usage: assetgen OUTDIR [--sans FONT] [--kai FONT] [--only TEXT] [--list]\n");
            return 2;
        }
    }
    if (out.empty() && !list) {
        std::fprintf(stderr, "usage: assetgen OUTDIR [--sans FONT] [--kai FONT] [--only TEXT] [--list]\n");
        return 2;
    }
    if (!out.empty() && out.back() != '/') out.push_back('/');

    std::vector<Picture> pictures;
    addShowcasePictures(pictures);
    addChessPictures(pictures);
    addDarkChessPictures(pictures);
    addPanelPictures(pictures);
    addGuidePictures(pictures);
    addCasualPictures(pictures);
    addHexSquarePictures(pictures);
    addStarsPictures(pictures);
    addChallengePictures(pictures);
    addRankPictures(pictures);
    addCoinPictures(pictures);
    addSidePanelPictures(pictures);
    addMoreGamePictures(pictures);
    addEarnPictures(pictures);
    std::vector<Sound> sounds;
    addSounds(sounds);
    auto keep = [&](const std::string& path) { return only.empty() || path.find(only) != std::string::npos; };

    if (list) {
        for (const auto& p : pictures)
            if (keep(p.path)) std::printf("%s %dx%d\n", p.path.c_str(), p.w, p.h);
        for (const auto& s : sounds)
            if (keep(s.path)) std::printf("%s\n", s.path.c_str());
        return 0;
    }
    if (!loadFonts(sans, kai)) return 1;

    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<int> written{0};
    // Pictures are independent: draw them on a few threads. Each has its own surface; the font
    // faces are shared, which cairo guards itself.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t) {
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < pictures.size();) {
                const Picture& p = pictures[i];
                if (!keep(p.path)) continue;
                Canvas c(p.w, p.h);
                p.draw(c);
                std::string path = out + p.path;
                bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
                if (!(jpg ? c.saveJpg(path) : c.savePng(path))) failed = true;
                else ++written;
            }
        });
    }
    for (auto& t : pool) t.join();
    int pictureCount = written.load();
    auto picturesDone = std::chrono::steady_clock::now();

    int soundCount = 0;
    for (const auto& s : sounds) {
        if (!keep(s.path)) continue;
        if (!writeWav(out + s.path, s.synth(kSampleRate), kSampleRate)) failed = true;
        else ++soundCount;
    }
    auto end = std::chrono::steady_clock::now();
    releaseFonts();

    if (only.empty()) {
        std::ofstream manifest(out + "assetgen-manifest.txt");
        for (const auto& p : pictures) manifest << p.path << "\n";
        for (const auto& s : sounds) manifest << s.path << "\n";
    }
    auto ms = [](auto a, auto b) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
    };
    std::printf("assetgen: %d pictures in %lld ms, %d sounds in %lld ms, into %s\n", pictureCount,
                ms(start, picturesDone), soundCount, ms(picturesDone, end), out.c_str());
    return failed ? 1 : 0;
}
