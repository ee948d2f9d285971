// Runs the real assetgen binary: every name the game loads is produced, every picture decodes at
// its listed size, every sound is a WAV the engine reads, and two runs give identical bytes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        int st = ::pclose(p);
        if (status) *status = st;
    }
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AssetgenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<qelvar_test::TempFolder>("qelvar-assetgen");
        ASSERT_TRUE(folder_->made());
        dir_ = folder_->path();
        int st = -1;
        log_ = run(std::string(ASSETGEN_BINARY) + " " + dir_ + "/a 2>&1", &st);
        status_ = st;
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<qelvar_test::TempFolder> folder_;
    static std::string dir_, log_;
    static int status_;
};
std::unique_ptr<qelvar_test::TempFolder> AssetgenTest::folder_;
std::string AssetgenTest::dir_, AssetgenTest::log_;
int AssetgenTest::status_ = -1;

// The names the screens load (pictures with words are looked up through the language folders).
const char* kNeutral[] = {
    "playui/board.png",
    "playui/board_turned.png",
    "playui/piece/8.png",
    "playui/piece/14.png",
    "playui/piece/16.png",
    "playui/piece/22.png",
    "playui/piece/sel/8.png",
    "playui/piece/sel/22.png",
    "playui/piece/redk.png",
    "playui/piece/blackk.png",
    "playui/reds.png",
    "playui/blackj.png",
    "playui/check.png",
    "playui/clock/1.png",
    "playui/clock/26.png",
    "playui/playbk.jpg",
    "startui/bk.jpg",
    "startui/gift.png",
    "startui/money.png",
    "startui/next1.png",
    "playui/sound/music.png",
    "playui/sound/music_an.png",
    "playui/sound/effect.png",
    "playui/sound/effect_an.png",
    "ads.png",
    "reputation2.png",
    "setup/sellevel/sel.png",
    "menu/left.png",
    "menu/right.png",
    "menu/on.png",
    "menu/off.png",
    "menu/baidu.png",
    "herorank/number.png",
    "herorank/tiao.png",
    "reputation/pass_barrier_reputation_bg_zh.png",
    "reputation/pass_barrier_reputation_yes2_en.png",
    "reputation/pass_barrier_reputation_no_zh.png",
    "showcase/bg.png",
    "showcase/btn_normal.png",
    "showcase/btn_pressed.png",
    "showcase/btn_disabled.png",
    "showcase/icon.png",
    "showcase/digits.png",
    "sound/effect/btndown.wav",
    "sound/effect/go.wav",
    "sound/effect/eat.mp3",
    "sound/effect/danger.mp3",
    "sound/effect/kill.mp3",
    "sound/effect/gamewin.mp3",
    "sound/effect/gamedraw.mp3",
    "sound/effect/gameover.mp3",
    "sound/music/music1.mp3",
    "sound/click.wav",
    "sound/bgm.wav",
    "challenge/model/smallbk.png",
    "challenge/model/smallbks.png",
    "challenge/model/ok.png",
    "challenge/model/lock.png",
    "challenge/model/bk.jpg",
    "playui/darkchess/beim.png",
    "playui/darkchess/flip/01.png",
    "playui/darkchess/flip/05.png",
    "playui/darkchess/reds.png",
    "playui/darkchess/blackj.png",
    "common/ico_scene_bg.jpg",
    "star_b.png",
    "star_y.png",
    "particles/spark.png",
    "cell/0.png",
    "cell/10.png",
    "cell/a.png",
    "cell/j.png",
    "cell/flower15.png",
    "cell/add4.png",
    "cell/del4.png",
    "hex/7_Dark.png",
    "sound/m_game_bg.mp3",
    "sounds/broken.mp3",
    "common/btn_blank.png",
    "common/slider_ball.png",
};
const char* kLocalized[] = {
    "playui/levellabel/ccml.png",
    "playui/levellabel/trhy.png",
    "gameover/highlevel.png",
    "setup/ai.png",
    "setup/player.png",
    "setup/sellevel/ccml.png",
    "setup/sellevel/trhy.png",
    "menu/selred.png",
    "menu/unselred.png",
    "menu/selblk.png",
    "menu/unselblk.png",
    "herorank/zhanji.png",
    "herorank/degnfzj.png",
    "herorank/anqi.png",
    "herorank/renren.png",
    "playui/ok.png",
    "playui/cancel.png",
    "playui/drawchess.png",
    "newer/1.jpg",
    "newer/8.jpg",
    "guide/1.jpg",
    "guide/3.jpg",
    "guide_clear/2.jpg",
    "guide_standard/1.jpg",
    "guide_time/2.jpg",
    "guide_free/1.png",
    "guide_free/3.png",
    "challenge/back.png",
    "start/ico_hex.png",
    "str/ico_superMan_str.png",
    "playui/darkchess/help/4.jpg",
};

TEST_F(AssetgenTest, ProducesEveryNameTheGameLoads) {
    ASSERT_EQ(status_, 0) << log_;
    for (const char* n : kNeutral) EXPECT_TRUE(fs::exists(dir_ + "/a/" + n)) << n;
    for (const char* n : kLocalized)
        for (const char* lang : {"zh", "en"})
            EXPECT_TRUE(fs::exists(dir_ + "/a/PublicRes/" + lang + "/" + n)) << lang << " " << n;
    // Pages are found by counting until the first missing one: no extra page may exist.
    EXPECT_FALSE(fs::exists(dir_ + "/a/PublicRes/zh/newer/9.jpg"));
    EXPECT_FALSE(fs::exists(dir_ + "/a/PublicRes/zh/guide/4.jpg"));
    EXPECT_FALSE(fs::exists(dir_ + "/a/PublicRes/en/guide_free/4.png"));
    EXPECT_FALSE(fs::exists(dir_ + "/a/playui/clock/27.png"));
    EXPECT_FALSE(fs::exists(dir_ + "/a/PublicRes/en/playui/darkchess/help/5.jpg"));
}

TEST_F(AssetgenTest, PicturesDecodeAtTheirListedSizeAndSoundsAreWav) {
    ASSERT_EQ(status_, 0) << log_;
    std::istringstream list(run(std::string(ASSETGEN_BINARY) + " --list"));
    std::string line;
    int pictures = 0, sounds = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, size;
        fields >> name >> size;
        std::string path = dir_ + "/a/" + name;
        if (!size.empty()) {
            SDL_Surface* s = IMG_Load(path.c_str());
            ASSERT_NE(s, nullptr) << name << ": " << IMG_GetError();
            EXPECT_EQ(std::to_string(s->w) + "x" + std::to_string(s->h), size) << name;
            SDL_FreeSurface(s);
            ++pictures;
        } else {
            SDL_AudioSpec format;
            Uint8* buf = nullptr;
            Uint32 len = 0;
            ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buf, &len), nullptr) << name << ": " << SDL_GetError();
            EXPECT_GT(len, 1000u) << name;
            SDL_FreeWAV(buf);
            ++sounds;
        }
    }
    EXPECT_GT(pictures, 200);
    EXPECT_GT(sounds, 10);
}

TEST_F(AssetgenTest, TwoRunsWriteIdenticalBytes) {
    ASSERT_EQ(status_, 0) << log_;
    int st = -1;
    std::string log = run(std::string(ASSETGEN_BINARY) + " " + dir_ + "/b 2>&1", &st);
    ASSERT_EQ(st, 0) << log;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_ + "/a")) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), dir_ + "/a");
        ASSERT_TRUE(fs::exists(dir_ + "/b/" + rel.string())) << rel;
        EXPECT_TRUE(slurp(e.path()) == slurp(dir_ + "/b/" + rel.string())) << rel << " differs between runs";
        ++files;
    }
    EXPECT_GT(files, 200u);
}

// The casual games' guides draw their own page dots along the bottom of the screen (CGuideUI):
// a page picture with dots of its own there shows two overlapping rows of dots.
TEST_F(AssetgenTest, CasualGuidePagesLeaveTheDotRowToTheGuide) {
    ASSERT_EQ(status_, 0) << log_;
    for (const char* name : {"guide_clean/1.jpg", "guide_clean/2.jpg", "guide_standard/1.jpg", "guide_time/2.jpg"}) {
        std::string path = dir_ + "/a/PublicRes/en/" + name;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << name << ": " << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        auto red = [&](int x, int y) { return int(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4]); };
        // The darkest red along the band of the dots, against the paper beside it.
        const int paper = red(100, s->h - 60);
        int darkest = 255;
        for (int y = s->h - 80; y < s->h - 40; ++y)
            for (int x = 280; x < 440; ++x) darkest = std::min(darkest, red(x, y));
        EXPECT_GT(darkest, paper - 40) << name << " draws something in the guide's dot row";
        SDL_FreeSurface(s);
    }
}

// The hall's five game buttons: each shows its own emblem, and all five titles share one size.
TEST_F(AssetgenTest, HallButtonsHaveTheirOwnEmblemAndOneTitleSize) {
    ASSERT_EQ(status_, 0) << log_;
    const char* files[] = {"ico_start_game", "ico_tetris", "ico_color", "ico_clean", "ico_hex"};
    constexpr int kEmblemRight = 108;  // the emblem lies left of this, the title right of it
    for (const char* lang : {"zh", "en"}) {
        std::vector<std::vector<bool>> emblems;
        std::vector<int> titleHeights;
        for (const char* f : files) {
            const std::string path = dir_ + "/a/PublicRes/" + lang + "/start/" + f + ".png";
            SDL_Surface* loaded = IMG_Load(path.c_str());
            ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
            SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            ASSERT_NE(s, nullptr);
            auto white = [&](int x, int y) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                return p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] > 200;
            };
            std::vector<bool> mask;
            int top = s->h, bottom = -1;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    if (x < kEmblemRight) mask.push_back(white(x, y));
                    else if (white(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
                }
            emblems.push_back(mask);
            titleHeights.push_back(bottom - top);
            SDL_FreeSurface(s);
        }
        for (size_t a = 0; a < emblems.size(); ++a)
            for (size_t b = a + 1; b < emblems.size(); ++b) {
                size_t differ = 0;
                for (size_t i = 0; i < emblems[a].size(); ++i) differ += emblems[a][i] != emblems[b][i];
                EXPECT_GT(differ, 300u) << lang << ": " << files[a] << " and " << files[b] << " share an emblem";
            }
        // Chinese glyphs fill the same square, so one size gives one ink height.
        if (std::string(lang) == "zh") {
            for (size_t i = 1; i < titleHeights.size(); ++i)
                EXPECT_NEAR(titleHeights[i], titleHeights[0], 3) << files[i];
        }
    }
}

TEST(AssetgenArgs, MissingFontIsAnErrorNotACrash) {
    qelvar_test::TempFolder out("qelvar-assetgen-nofont");
    int st = -1;
    std::string log = run(std::string(ASSETGEN_BINARY) + " " + out.file("art") + " --sans /nonexistent.ttc 2>&1", &st);
    EXPECT_NE(st, 0);
    EXPECT_NE(log.find("cannot load font"), std::string::npos) << log;
}

}  // namespace
