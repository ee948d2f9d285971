// The recommended games' pictures: the game-centre button, the rows and download button of the
// recommended-apps page, the stand-in for a picture not downloaded yet, and the sample pictures
// the sample remote-parameter texts and app list point at (served from "remoteparams/").
#include <cmath>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// Four small tiles in a square: a shelf of games.
void gamesEmblem(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const Rgba tiles[] = {hex(0xF2C14E), hex(0x4FB0C6), hex(0xE8604C), hex(0x7BC47F)};
    double s = r * 0.62, gap = r * 0.14;
    for (int i = 0; i < 4; ++i) {
        double x = cx - s - gap / 2 + (i % 2) * (s + gap), y = cy - s - gap / 2 + (i / 2) * (s + gap);
        c.roundRect(x, y, s, s, s * 0.25);
        c.set(tiles[i]);
        cairo_fill_preserve(cr);
        c.set(hex(0xFFFFFF, 0.8));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void noPicture(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 20);
    c.set(kIvory);
    cairo_fill_preserve(cr);
    c.set(hex(0xC8B48A));
    cairo_set_line_width(cr, 4);
    double dashes[] = {14, 10};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A mountain under a sun: "a picture goes here".
    double w = c.w(), h = c.h();
    c.circle(w * 0.68, h * 0.34, h * 0.08);
    c.set(hex(0xE8C26A));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.2, h * 0.72);
    cairo_line_to(cr, w * 0.42, h * 0.42);
    cairo_line_to(cr, w * 0.56, h * 0.6);
    cairo_line_to(cr, w * 0.66, h * 0.5);
    cairo_line_to(cr, w * 0.82, h * 0.72);
    cairo_close_path(cr);
    c.set(hex(0xB8A47A));
    cairo_fill(cr);
}

void rowPlate(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 18);
    c.linear(0, 0, 0, c.h(), hex(0x5A2A1A), hex(0x3A170E));
    cairo_fill_preserve(cr);
    c.set(hex(0xA8792A, 0.9));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A sample game's picture: a coloured card with a simple emblem and its name.
struct Sample {
    const char* file;
    const char* name;
    uint32_t from, to;
    int shape;  // 0 blocks, 1 stars, 2 hexagons, 3 chess piece
};
const Sample kSamples[] = {
    {"game1", "Block Garden", 0x2F7D6B, 0x164A3E, 0}, {"game2", "Star Pop", 0x6A3FA0, 0x2E1650, 1},
    {"game3", "Hex Tiles", 0xC8602A, 0x6A2A10, 2},    {"app1", "Night Chess", 0x2F6FB3, 0x12325A, 3},
    {"app2", "Colour Fall", 0xB3121B, 0x5A080C, 0},
};

void emblem(Canvas& c, int shape, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFFFFF, 0.92));
    switch (shape) {
        case 0:
            for (int i = 0; i < 4; ++i) {
                c.roundRect(cx - r + (i % 2) * r * 1.05, cy - r + (i / 2) * r * 1.05, r * 0.95, r * 0.95, r * 0.15);
                cairo_fill(cr);
            }
            break;
        case 1:
            for (int i = 0; i < 10; ++i) {
                double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
                if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
                else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 2:
            for (int i = 0; i < 6; ++i) {
                double a = M_PI / 6 + i * M_PI / 3;
                if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        default: pieceFace(c, cx, cy, r, "帅", true); break;
    }
}

void samplePicture(Canvas& c, const Sample& s, bool wide) {
    cairo_t* cr = c.cr();
    c.roundRect(0, 0, c.w(), c.h(), c.h() * 0.12);
    c.linear(0, 0, c.w(), c.h(), hex(s.from), hex(s.to));
    cairo_fill(cr);
    if (wide) {
        emblem(c, s.shape, c.h() * 0.55, c.h() / 2.0, c.h() * 0.3);
        Rgba outline = hex(0x000000, 0.5);
        double size = c.fitSize(s.name, Font::Sans, c.h() * 0.26, c.w() - c.h() * 1.3);
        c.text(s.name, Font::Sans, size, (c.w() + c.h()) / 2.0, c.h() / 2.0, hex(0xFFFFFF), &outline, 3);
    } else {
        emblem(c, s.shape, c.w() / 2.0, c.h() / 2.0, c.w() * 0.3);
    }
}

// A follow-account picture: a square code-like pattern framed in white.
void followPicture(Canvas& c) {
    cairo_t* cr = c.cr();
    c.fill(hex(0xFFFFFF));
    const int n = 21;
    double cell = (c.w() - 40) / double(n);
    uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
            bool corner = (x < 7 && y < 7) || (x >= n - 7 && y < 7) || (x < 7 && y >= n - 7);
            bool on = corner ? (x % (n - 7) == 0 || y % (n - 7) == 0 || x % (n - 7) == 6 || y % (n - 7) == 6 ||
                                ((x % (n - 7)) >= 2 && (x % (n - 7)) <= 4 && (y % (n - 7)) >= 2 && (y % (n - 7)) <= 4))
                             : (bits & 1);
            if (!on) continue;
            cairo_rectangle(cr, 20 + x * cell, 20 + y * cell, cell, cell);
        }
    c.set(hex(0x1E1E1E));
    cairo_fill(cr);
}

}  // namespace

void addMoreGamePictures(std::vector<Picture>& out) {
    out.push_back(
        {"moregame/btn_gamecentre.png", 110, 110, [](Canvas& c) { roundIcon(c, hex(0x2F6FB3), gamesEmblem); }});
    out.push_back({"moregame/no_picture.png", 300, 300, noPicture});
    out.push_back({"moregame/row_bg.png", 640, 170, rowPlate});
    addLocalized(out, "moregame/btn_download.png", 150, 70, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("下载", "Get"), hex(0x2F7D6B), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    for (const Sample& s : kSamples) {
        std::string base = std::string("remoteparams/pics/") + s.file;
        out.push_back({base + "_s.png", 160, 160, [s](Canvas& c) { samplePicture(c, s, false); }});
        out.push_back({base + "_l.png", 560, 150, [s](Canvas& c) { samplePicture(c, s, true); }});
    }
    out.push_back({"remoteparams/pics/follow.png", 300, 300, followPicture});
}

}  // namespace assetgen
