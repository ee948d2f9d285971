// The casual games: the hall, star popping, block placing and what they share (cells, items,
// number fonts, praise captions, firework frames, sound switch, popup buttons).
#include <cmath>
#include <iterator>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

const uint32_t kCellColors[] = {0x6A6A7A, 0xE8483A, 0xF2A533, 0xF2D33A, 0x3FA56B, 0x2F8FD8,
                                0x8A4FC0, 0xE86AA8, 0x3AC7C0, 0xA8C83A, 0xB8B8C8};

// A glossy rounded tile filling the canvas (a star of the popping game, a cell of the grids).
void tile(Canvas& c, const Rgba& base, double inset, double radius) {
    cairo_t* cr = c.cr();
    double x = inset, y = inset, w = c.w() - 2 * inset, h = c.h() - 2 * inset;
    c.roundRect(x, y, w, h, radius);
    c.linear(0, y, 0, y + h, lighter(base, 0.25), darker(base, 0.2));
    cairo_fill_preserve(cr);
    c.set(darker(base, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    c.roundRect(x + w * 0.1, y + h * 0.06, w * 0.8, h * 0.38, radius * 0.7);
    c.linear(0, y, 0, y + h * 0.45, {1, 1, 1, 0.55}, {1, 1, 1, 0.05});
    cairo_fill(cr);
}

void starShape(Canvas& c, double cx, double cy, double r, double inner) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * inner : r;
        if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// A star block of the popping game: a coloured tile with an embossed star.
void starBlock(Canvas& c, uint32_t rgb) {
    Rgba base = hex(rgb);
    tile(c, base, 2, 12);
    starShape(c, c.w() / 2.0, c.h() / 2.0 + 2, c.w() * 0.3, 0.45);
    c.set(lighter(base, 0.55));
    cairo_fill_preserve(c.cr());
    c.set(darker(base, 0.25));
    cairo_set_line_width(c.cr(), 1.5);
    cairo_stroke(c.cr());
}

void twinkle(Canvas& c, int kind) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() / 2.0;
    c.circle(cx, cy, r);
    c.radial(cx, cy, 0, r, hex(0xFFFFFF, 0.9), hex(0xBFE3FF, 0.0));
    cairo_fill(cr);
    if (kind % 2 == 0) {
        starShape(c, cx, cy, r * 0.9, 0.25);
    } else {  // a four-pointed sparkle
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.1, cy - r * 0.1, cx + r * 0.1, cy - r * 0.1, cx + r, cy);
        cairo_curve_to(cr, cx + r * 0.1, cy + r * 0.1, cx + r * 0.1, cy + r * 0.1, cx, cy + r);
        cairo_curve_to(cr, cx - r * 0.1, cy + r * 0.1, cx - r * 0.1, cy + r * 0.1, cx - r, cy);
        cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.1, cx - r * 0.1, cy - r * 0.1, cx, cy - r);
        cairo_close_path(cr);
    }
    c.set(hex(0xFFFFFF, 0.95));
    cairo_fill(cr);
}

void nightSky(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x1B1240), hex(0x3A2A7A));
    cairo_paint(cr);
    c.radial(c.w() * 0.5, c.h() * 1.05, 50, c.h() * 0.8, hex(0xE86AA8, 0.35), hex(0xE86AA8, 0.0));
    cairo_paint(cr);
    Rng rng(1234);
    for (int i = 0; i < 260; ++i) {
        double x = rng.range(0, c.w()), y = rng.range(0, c.h()), r = rng.range(0.5, 2.2);
        c.circle(x, y, r);
        c.set(hex(0xFFFFFF, rng.range(0.2, 0.8)));
        cairo_fill(cr);
    }
    // Rolling hills of blocks at the bottom
    for (int layer = 0; layer < 2; ++layer) {
        double base = c.h() - 140 + layer * 70;
        cairo_move_to(cr, 0, c.h());
        for (int x = 0; x <= c.w(); x += 8) cairo_line_to(cr, x, base - 40 * std::sin(x * 0.01 + layer * 2));
        cairo_line_to(cr, c.w(), c.h());
        cairo_close_path(cr);
        c.set(hex(layer ? 0x1A2F5A : 0x24407A, 0.9));
        cairo_fill(cr);
    }
}

// The hall title: a row of tiles spelling the name, over a ribbon.
void hallTitle(Canvas& c) {
    const char* letters[] = {"休", "闲", "乐", "园"};
    double size = 104, gap = 10, x0 = (c.w() - 4 * size - 3 * gap) / 2.0;
    for (int i = 0; i < 4; ++i) {
        cairo_save(c.cr());
        cairo_translate(c.cr(), x0 + i * (size + gap), 10);
        Rgba base = hex(kCellColors[1 + i]);
        c.roundRect(0, 0, size, size, 18);
        c.shadow(0, 4, 4, 0.4);
        c.linear(0, 0, 0, size, lighter(base, 0.25), darker(base, 0.2));
        cairo_fill(c.cr());
        Rgba outline = darker(base, 0.5);
        c.text(letters[i], Font::Kai, 78, size / 2, size / 2, hex(0xFFFFFF), &outline, 4);
        cairo_restore(c.cr());
    }
    Rgba outline = hex(0x1B1240);
    c.text("PUZZLE PARK", Font::Sans, 40, c.w() / 2.0, c.h() - 30, hex(0xFFE27A), &outline, 5);
}

struct HallGame {
    const char* file;
    const char* zh;
    const char* en;
    uint32_t color;
};
const HallGame kHallGames[] = {
    {"ico_start_game", "方块拼拼", "Block Puzzle", 0xE8483A}, {"ico_tetris", "俄罗斯方块", "Falling Blocks", 0x2F8FD8},
    {"ico_color", "彩色方块", "Colour Drop", 0x3FA56B},       {"ico_clean", "消灭星星", "Star Pop", 0xF2A533},
    {"ico_hex", "六角拼图", "Hexagon Puzzle", 0x8A4FC0},
};

void emblemTile(Canvas& c, double x, double y, double s, const Rgba& top, const Rgba& bottom) {
    c.roundRect(x, y, s, s, s / 5);
    c.linear(0, y, 0, y + s, top, bottom);
    cairo_fill(c.cr());
}

// Each game's emblem in the 80-unit box centred at (cx, cy): what its board is made of.
void hallEmblem(Canvas& c, int game, double cx, double cy) {
    cairo_t* cr = c.cr();
    const Rgba white = hex(0xFFFFFF, 0.95), grey = hex(0xE0E0E0, 0.9);
    switch (game) {
        case 0:  // block placing: a piece of three tiles dropped into a corner
            for (int i = 0; i < 3; ++i) emblemTile(c, cx - 31 + (i % 2) * 32, cy - 32 + (i / 2) * 32, 30, white, grey);
            break;
        case 1:  // falling blocks: a T piece over a down arrow
            for (int i = 0; i < 3; ++i) emblemTile(c, cx - 36 + i * 24, cy - 36, 22, white, grey);
            emblemTile(c, cx - 12, cy - 12, 22, white, grey);
            c.set(white);
            cairo_move_to(cr, cx - 16, cy + 18);
            cairo_line_to(cr, cx + 16, cy + 18);
            cairo_line_to(cr, cx, cy + 36);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 2:  // colour squares: a falling row of coloured squares
            for (int i = 0; i < 4; ++i) {
                const Rgba base = hex(kCellColors[1 + (i + 1) % 5]);
                emblemTile(c, cx - 40 + (i % 2) * 41, cy - 38 + (i / 2) * 41, 36, lighter(base, 0.35), base);
                c.roundRect(cx - 40 + (i % 2) * 41, cy - 38 + (i / 2) * 41, 36, 36, 7);
                c.set(white);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            break;
        case 3:  // star popping: a star
            starEmblem(c, cx, cy, 66);
            break;
        default: {  // hexagon puzzle: a hexagonal cell
            const double r = 36;
            for (int i = 0; i < 6; ++i) {
                const double a = -M_PI / 2 + i * M_PI / 3;
                if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            c.linear(0, cy - r, 0, cy + r, white, grey);
            cairo_fill(cr);
            break;
        }
    }
}

void hallButton(Canvas& c, int game, const Lang& lang) {
    const HallGame& g = kHallGames[game];
    Rgba base = hex(g.color);
    button(c, base, ButtonState::Normal, c.h() * 0.35);
    hallEmblem(c, game, 64, c.h() / 2.0);
    Font f = lang.zh ? Font::Kai : Font::Sans;
    // One size for all five titles: the largest at which the longest still fits.
    double size = c.h() * 0.42;
    for (const HallGame& other : kHallGames) size = c.fitSize(lang.pick(other.zh, other.en), f, size, c.w() - 150);
    Rgba outline = darker(base, 0.5);
    c.text(lang.pick(g.zh, g.en), f, size, c.w() / 2.0 + 36, c.h() / 2.0 - 2, hex(0xFFFFFF), &outline, 3.5);
}

void backArrow(Canvas& c) { arrowTab(c, hex(0x8A2A1A, 0.9), hex(0x5A170E, 0.95), true, false); }

void roundButton(Canvas& c, const Rgba& base) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.44;
    c.circle(cx, cy, r);
    c.shadow(0, 2, 3, 0.4);
    c.linear(0, cy - r, 0, cy + r, lighter(base, 0.25), darker(base, 0.2));
    cairo_fill_preserve(cr);
    c.set(hex(0xFFFFFF, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Item icons: a round button with a simple emblem drawn by `emblem` in a 100-unit box.
void itemIcon(Canvas& c, const Rgba& base, const std::function<void(cairo_t*)>& emblem) {
    roundButton(c, base);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, c.w() / 2.0, c.h() / 2.0);
    cairo_scale(cr, c.w() / 100.0, c.h() / 100.0);
    c.set(hex(0xFFFFFF));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    emblem(cr);
    cairo_restore(cr);
}

void hammer(cairo_t* cr) {
    cairo_rotate(cr, -M_PI / 4);
    cairo_rectangle(cr, -4, -8, 8, 40);
    cairo_fill(cr);
    cairo_rectangle(cr, -20, -26, 40, 18);
    cairo_fill(cr);
}
void undoArrow(cairo_t* cr) {
    cairo_set_line_width(cr, 8);
    cairo_arc(cr, 2, 4, 18, M_PI * 1.15, M_PI * 2.55);
    cairo_stroke(cr);
    cairo_move_to(cr, -28, -14);
    cairo_line_to(cr, -12, -2);
    cairo_line_to(cr, -26, 6);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void refreshArrows(cairo_t* cr) {
    cairo_set_line_width(cr, 7);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI);
        cairo_arc(cr, 0, 0, 20, M_PI * 0.1, M_PI * 0.85);
        cairo_stroke(cr);
        cairo_move_to(cr, 20, -6);
        cairo_line_to(cr, 28, 8);
        cairo_line_to(cr, 12, 8);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}
void clover(cairo_t* cr) {
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -13, 11, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 6, 16, 10, 22, 18, 28);
    cairo_stroke(cr);
}
void wand(cairo_t* cr) {
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, -22, 22);
    cairo_line_to(cr, 10, -10);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        if (i == 0) cairo_move_to(cr, 16 + 14 * std::cos(a), -16 + 14 * std::sin(a));
        else cairo_line_to(cr, 16 + 14 * std::cos(a), -16 + 14 * std::sin(a));
        double b = a + M_PI / 5;
        cairo_line_to(cr, 16 + 6 * std::cos(b), -16 + 6 * std::sin(b));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}
void plusCell(cairo_t* cr) {
    cairo_rectangle(cr, -20, -20, 40, 40);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 0, -10);
    cairo_line_to(cr, 0, 10);
    cairo_move_to(cr, -10, 0);
    cairo_line_to(cr, 10, 0);
    cairo_stroke(cr);
}
void pauseBars(cairo_t* cr) {
    cairo_rectangle(cr, -16, -20, 11, 40);
    cairo_rectangle(cr, 5, -20, 11, 40);
    cairo_fill(cr);
}

void coin(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.44;
    c.circle(cx, cy + 2, r);
    c.set(hex(0xA8701A));
    cairo_fill(cr);
    c.circle(cx, cy, r);
    c.radial(cx - r * 0.3, cy - r * 0.3, 1, r * 1.2, hex(0xFFF0A0), hex(0xE0A22A));
    cairo_fill(cr);
    c.circle(cx, cy, r * 0.75);
    c.set(hex(0xB8801A, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    c.text("¥", Font::Sans, r * 1.1, cx, cy, hex(0xB8801A));
}

// A picture font: digits 0-9 (and more characters after them when given) in cells of gw x gh.
void digitFont(Canvas& c, int gw, int gh, const Rgba& fill, const Rgba& outline, const std::string& chars) {
    for (size_t i = 0; i < chars.size(); ++i)
        c.text(chars.substr(i, 1), Font::Sans, gh * 0.92, gw * (i + 0.5), gh / 2.0, fill, &outline,
               std::max(2.0, gh * 0.07));
}

// Sparkle frames a..j: a ring of rays that opens and fades.
void sparkle(Canvas& c, int frame, int frames) {
    cairo_t* cr = c.cr();
    double t = (frame + 1.0) / frames, cx = c.w() / 2.0, cy = c.h() / 2.0;
    double r0 = c.w() * 0.12 + c.w() * 0.3 * t, len = c.w() * 0.14 * (1 - t * 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.5 * (1 - t * 0.5));
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + t * 0.4;
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + (r0 + len) * std::cos(a), cy + (r0 + len) * std::sin(a));
    }
    c.set(hex(0xFFF6C0, 1.0 - t * 0.8));
    cairo_stroke(cr);
    c.circle(cx, cy, c.w() * 0.2 * (1 - t));
    c.set(hex(0xFFFFFF, 0.8 * (1 - t)));
    cairo_fill(cr);
}

// Firework flower frames: petals of colour burst outwards and fade.
void flower(Canvas& c, int frame, int frames, uint64_t seed) {
    cairo_t* cr = c.cr();
    double t = frame / double(frames), cx = c.w() / 2.0, cy = c.h() / 2.0;
    Rng rng(seed);
    int petals = 24;
    for (int i = 0; i < petals; ++i) {
        double a = i * 2 * M_PI / petals + rng.range(-0.1, 0.1);
        double speed = rng.range(0.7, 1.0);
        double d = c.w() * 0.45 * speed * std::sqrt(t);
        double size = c.w() * 0.035 * (1.2 - t);
        Rgba col = hex(kCellColors[1 + i % 8], std::max(0.0, 1.0 - t * t));
        c.circle(cx + d * std::cos(a), cy + d * std::sin(a) + t * t * c.h() * 0.08, std::max(0.5, size));
        c.set(col);
        cairo_fill(cr);
    }
    if (t < 0.4) {
        c.circle(cx, cy, c.w() * 0.15 * (1 - t / 0.4));
        c.radial(cx, cy, 0, c.w() * 0.15, hex(0xFFFFFF, 0.9), hex(0xFFF0A0, 0.0));
        cairo_fill(cr);
    }
}

// The add/remove cell effects: a growing (add) or cracking (del) outline.
void cellEffect(Canvas& c, int frame, bool add) {
    cairo_t* cr = c.cr();
    double t = frame / 4.0, s = c.w();
    if (add) {
        double inset = s * 0.4 * (1 - t) + 3;
        c.roundRect(inset, inset, s - 2 * inset, s - 2 * inset, 8);
        c.set(hex(0xFFF6C0, 0.5 + 0.5 * t));
        cairo_fill(cr);
    } else {
        tile(c, hex(kCellColors[1]), 2, 10);
        c.set(hex(0x1A1A1A, 0.8));
        cairo_set_line_width(cr, 2.5);
        Rng rng(900 + frame);
        for (int k = 0; k < frame * 2; ++k) {
            cairo_move_to(cr, s / 2, s / 2);
            double a = rng.range(0, 2 * M_PI);
            cairo_line_to(cr, s / 2 + s * 0.3 * std::cos(a), s / 2 + s * 0.3 * std::sin(a));
            cairo_line_to(cr, s / 2 + s * 0.45 * std::cos(a + 0.3), s / 2 + s * 0.45 * std::sin(a + 0.3));
        }
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        c.fill({0, 0, 0, t * 0.6});
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void blockBoard(Canvas& c, bool wells) {
    cairo_t* cr = c.cr();
    if (!wells) {
        c.roundRect(0, 0, c.w(), c.h(), 14);
        c.linear(0, 0, 0, c.h(), hex(0x2A2050, 0.95), hex(0x1A1436, 0.95));
        cairo_fill_preserve(cr);
        c.set(hex(0x8A7AE0, 0.8));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        return;
    }
    for (int r = 0; r < 10; ++r)
        for (int col = 0; col < 10; ++col) {
            c.roundRect(2 + 63 * col + 2, 2 + 63 * r + 2, 59, 59, 8);
            c.set(hex(0xFFFFFF, 0.07));
            cairo_fill(cr);
        }
}

void sweeper(Canvas& c, bool row) {
    cairo_t* cr = c.cr();
    if (row) c.linear(0, 0, c.w(), 0, hex(0xFFFFFF, 0.0), hex(0xFFF6C0, 0.95));
    else c.linear(0, c.h(), 0, 0, hex(0xFFFFFF, 0.0), hex(0xFFF6C0, 0.95));
    c.roundRect(0, 0, c.w(), c.h(), 10);
    cairo_fill(cr);
}

void hand(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, c.w() * 0.5, c.h() * 0.55);
    cairo_rotate(cr, -0.35);
    Rgba skin = hex(0xFFE0C0), line = hex(0x8A5A3A);
    c.roundRect(-8, -c.h() * 0.45, 16, c.h() * 0.5, 8);  // index finger
    c.set(skin);
    cairo_fill_preserve(cr);
    c.set(line);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    c.roundRect(-22, -c.h() * 0.05, 44, c.h() * 0.4, 14);  // fist
    c.set(skin);
    cairo_fill_preserve(cr);
    c.set(line);
    cairo_stroke(cr);
    cairo_restore(cr);
}

struct Praise {
    const char* file;
    const char* zh;
    const char* en;
    uint32_t color;
};
const Praise kPraise[] = {
    {"ico_good_str", "不错", "Good!", 0x3FA56B},          {"ico_praise_str", "很棒", "Great!", 0x2F8FD8},
    {"ico_cool_strl", "酷", "Cool!", 0x3AC7C0},           {"ico_smart_str", "聪明", "Smart!", 0xF2A533},
    {"ico_amazing_str", "惊人", "Amazing!", 0xE86AA8},    {"ico_soCool_str", "太酷了", "So Cool!", 0x8A4FC0},
    {"ico_handsome_str", "漂亮", "Beautiful!", 0xE8483A}, {"ico_miracle_str", "奇迹", "Miracle!", 0xF2D33A},
    {"ico_superMan_str", "超人", "Superstar!", 0xE8483A},
};

void praise(Canvas& c, const Praise& p, const Lang& lang) {
    Rgba base = hex(p.color);
    Rgba outline = darker(base, 0.55);
    Rgba white = hex(0xFFFFFF);
    const char* text = lang.pick(p.zh, p.en);
    Font f = lang.zh ? Font::Kai : Font::Sans;
    double size = c.fitSize(text, f, c.h() * 0.7, c.w() - 40);
    c.text(text, f, size, c.w() / 2.0 + 3, c.h() / 2.0 + 4, hex(0x000000, 0.35), nullptr, 0);
    c.text(text, f, size, c.w() / 2.0, c.h() / 2.0, base, &white, size * 0.16);
    c.text(text, f, size, c.w() / 2.0, c.h() / 2.0, base, &outline, size * 0.05);
}

void shareIcon(Canvas& c, int kind) {
    const uint32_t colors[] = {0xF2B233, 0x3FA56B, 0xE8483A};
    itemIcon(c, hex(colors[kind]), [kind](cairo_t* cr) {
        if (kind == 0) {  // a star: the friends' space
            for (int i = 0; i < 10; ++i) {
                double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? 11 : 26;
                if (i == 0) cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
                else cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (kind == 1) {  // two friends
            for (int s : {-1, 1}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, s * 12, -10, 9, 0, 2 * M_PI);
                cairo_fill(cr);
                cairo_new_sub_path(cr);
                cairo_arc(cr, s * 12, 20, 16, M_PI, 2 * M_PI);
                cairo_fill(cr);
            }
        } else {  // an eye: the public feed
            cairo_move_to(cr, -28, 0);
            cairo_curve_to(cr, -10, -22, 10, -22, 28, 0);
            cairo_curve_to(cr, 10, 22, -10, 22, -28, 0);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.91, 0.28, 0.23);
            cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });
}

// ---- falling blocks, hexagons, colour squares, ranking, lucky dial ------------------------

void controlButton(Canvas& c, int kind) {  // 0 turn, 1 right, 2 left, 3 down
    roundButton(c, hex(0x2F6FB3));
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, u = c.w() * 0.16;
    c.set(hex(0xFFFFFF));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (kind == 0) {
        cairo_set_line_width(cr, u * 0.55);
        cairo_arc(cr, cx, cy, u * 1.4, -M_PI * 0.1, M_PI * 1.4);
        cairo_stroke(cr);
        double a = -M_PI * 0.1;
        double ex = cx + u * 1.4 * std::cos(a), ey = cy + u * 1.4 * std::sin(a);
        cairo_move_to(cr, ex - u * 0.8, ey - u * 0.2);
        cairo_line_to(cr, ex + u * 0.5, ey - u * 0.9);
        cairo_line_to(cr, ex + u * 0.5, ey + u * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
        return;
    }
    double angle = kind == 1 ? 0 : kind == 2 ? M_PI : M_PI / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, u * 1.4, 0);
    cairo_line_to(cr, -u * 0.8, -u * 1.3);
    cairo_line_to(cr, -u * 0.8, u * 1.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void wellBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    c.fill(hex(0x0E1230, 0.85));
    c.set(hex(0xFFFFFF, 0.05));
    cairo_set_line_width(cr, 1);
    double cell = c.w() / 10.0;
    for (int i = 1; i < 10; ++i) {
        cairo_move_to(cr, i * cell, 0);
        cairo_line_to(cr, i * cell, c.h());
    }
    for (int i = 1; i < 20; ++i) {
        cairo_move_to(cr, 0, i * cell);
        cairo_line_to(cr, c.w(), i * cell);
    }
    cairo_stroke(cr);
}

void wellFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 12);
    c.set(hex(0x8AB4FF));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    c.roundRect(12, 12, c.w() - 24, c.h() - 24, 6);
    c.set(hex(0xFFFFFF, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void darkPanel(Canvas& c, const Rgba& edge) {
    cairo_t* cr = c.cr();
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 28);
    c.shadow(0, 4, 6, 0.45);
    c.linear(0, 8, 0, c.h() - 8, hex(0x2A2A6A), hex(0x15153A));
    cairo_fill_preserve(cr);
    c.set(edge);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void captionPicture(Canvas& c, const char* text, bool zh, const Rgba& fill) {
    Rgba outline = hex(0x15153A);
    Font f = zh ? Font::Kai : Font::Sans;
    double size = c.fitSize(text, f, c.h() * 0.7, c.w() - 16);
    c.text(text, f, size, c.w() / 2.0, c.h() / 2.0, fill, &outline, std::max(3.0, size * 0.08));
}

// Control layouts for the pause panel: where the buttons sit (left, right or both sides).
void layoutChoice(Canvas& c, int kind) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 12);
    c.set(hex(0x3A3A7A));
    cairo_fill_preserve(cr);
    c.set(hex(0x8AB4FF));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    double wx = c.w() * 0.35, ww = c.w() * 0.3;
    cairo_rectangle(cr, wx, 14, ww, c.h() - 28);  // the well
    c.set(hex(0xFFFFFF, 0.25));
    cairo_fill(cr);
    c.set(hex(0xF2A533));
    for (int side : {0, 1}) {
        if ((kind == 0 && side == 1) || (kind == 1 && side == 0)) continue;
        double x = side ? c.w() * 0.83 : c.w() * 0.17;
        for (int k = 0; k < 2; ++k) c.circle(x, c.h() * (0.38 + 0.28 * k), c.w() * 0.07);
        cairo_fill(cr);
    }
}

void roundAction(Canvas& c, const Rgba& base, const std::function<void(cairo_t*)>& emblem) {
    itemIcon(c, base, emblem);
}

void home(cairo_t* cr) {
    cairo_move_to(cr, 0, -26);
    cairo_line_to(cr, 28, 0);
    cairo_line_to(cr, 18, 0);
    cairo_line_to(cr, 18, 24);
    cairo_line_to(cr, -18, 24);
    cairo_line_to(cr, -18, 0);
    cairo_line_to(cr, -28, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void play(cairo_t* cr) {
    cairo_move_to(cr, -12, -22);
    cairo_line_to(cr, 24, 0);
    cairo_line_to(cr, -12, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void podium(cairo_t* cr) {
    cairo_rectangle(cr, -26, 0, 16, 22);
    cairo_rectangle(cr, -8, -18, 16, 40);
    cairo_rectangle(cr, 10, -6, 16, 28);
    cairo_fill(cr);
}
void shareArrow(cairo_t* cr) {
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, -20, 20);
    cairo_curve_to(cr, -20, -6, -4, -12, 14, -12);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, -26);
    cairo_line_to(cr, 28, -12);
    cairo_line_to(cr, 10, 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void question(cairo_t* cr) {
    cairo_set_line_width(cr, 8);
    cairo_arc(cr, 0, -10, 13, M_PI, M_PI * 2.3);
    cairo_line_to(cr, 0, 10);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 24, 5, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Pointy-top hexagon filling the canvas.
void hexPath(Canvas& c, double inset) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.h() / 2.0 - inset;
    for (int i = 0; i < 6; ++i) {
        double a = -M_PI / 2 + i * M_PI / 3;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void hexCell(Canvas& c, int colour, bool dark) {
    cairo_t* cr = c.cr();
    hexPath(c, 2);
    if (colour == 0) {
        c.set(hex(0xFFFFFF, 0.10));
        cairo_fill_preserve(cr);
        c.set(hex(0xFFFFFF, 0.25));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }
    Rgba base = hex(kCellColors[colour]);
    if (dark) base = darker(base, 0.45);
    c.linear(0, 0, 0, c.h(), lighter(base, 0.25), darker(base, 0.15));
    cairo_fill_preserve(cr);
    c.set(darker(base, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    hexPath(c, c.h() * 0.22);
    c.set({1, 1, 1, dark ? 0.08 : 0.22});
    cairo_fill(cr);
}

void diagonalSweep(Canvas& c, bool up) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, c.w() / 2.0, c.h() / 2.0);
    cairo_rotate(cr, up ? -M_PI / 3 : M_PI / 3);
    c.linear(-40, 0, 40, 0, hex(0xFFFFFF, 0.0), hex(0xFFF6C0, 0.95));
    c.roundRect(-40, -30, 80, 60, 10);
    cairo_fill(cr);
    cairo_restore(cr);
}

void squareGrid(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(0, 0, c.w(), c.h(), 10);
    c.set(hex(0x0E1230, 0.75));
    cairo_fill(cr);
    for (int r = 0; r * 76 + 2 < c.h(); ++r)
        for (int col = 0; col < 6; ++col) {
            c.roundRect(2 + col * 76 + 2, 2 + r * 76 + 2, 70, 70, 8);
            c.set(hex(0xFFFFFF, 0.06));
            cairo_fill(cr);
        }
}

void warningLine(Canvas& c) {
    cairo_t* cr = c.cr();
    c.set(hex(0xE8483A, 0.9));
    for (double x = 0; x < c.w(); x += 24) {
        cairo_rectangle(cr, x, 1, 14, c.h() - 2);
    }
    cairo_fill(cr);
}

void medal(Canvas& c, int place) {
    cairo_t* cr = c.cr();
    const uint32_t colors[] = {0xF2C23A, 0xC8C8D8, 0xD08A4A};
    double cx = c.w() / 2.0, cy = c.h() * 0.58, r = c.w() * 0.34;
    for (int s : {-1, 1}) {
        cairo_move_to(cr, cx + s * r * 0.2, cy - r * 0.6);
        cairo_line_to(cr, cx + s * r * 0.9, cy - r * 1.6);
        cairo_line_to(cr, cx + s * r * 0.3, cy - r * 1.6);
        cairo_line_to(cr, cx - s * r * 0.2, cy - r * 0.8);
        cairo_close_path(cr);
        c.set(hex(s < 0 ? 0xC8322A : 0x2F6FB3));
        cairo_fill(cr);
    }
    Rgba base = hex(colors[place - 1]);
    c.circle(cx, cy, r);
    c.shadow(0, 2, 3, 0.35);
    c.radial(cx - r * 0.3, cy - r * 0.3, 1, r * 1.2, lighter(base, 0.4), darker(base, 0.2));
    cairo_fill(cr);
    Rgba outline = darker(base, 0.5);
    c.text(std::to_string(place), Font::Sans, r * 1.2, cx, cy, hex(0xFFFFFF), &outline, 3);
}

void listRow(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 18);
    c.linear(0, 4, 0, c.h() - 4, hex(0x3A3A8A, 0.9), hex(0x25255A, 0.9));
    cairo_fill_preserve(cr);
    c.set(hex(0x8AB4FF, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void infoBadge(Canvas& c, const char* text, bool zh, const Rgba& base) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, (c.h() - 8) / 2.0);
    c.linear(0, 4, 0, c.h() - 4, lighter(base, 0.2), darker(base, 0.15));
    cairo_fill_preserve(cr);
    c.set(hex(0xFFFFFF, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Rgba outline = darker(base, 0.5);
    Font f = zh ? Font::Kai : Font::Sans;
    double size = c.fitSize(text, f, c.h() * 0.5, c.w() - 30);
    c.text(text, f, size, c.w() / 2.0, c.h() / 2.0, hex(0xFFFFFF), &outline, 3);
}

void addMorePictures(std::vector<Picture>& out) {
    // Falling blocks
    out.push_back({"TetrisGame/CTGrorate.png", 120, 120, [](Canvas& c) { controlButton(c, 0); }});
    out.push_back({"TetrisGame/CTGright.png", 120, 120, [](Canvas& c) { controlButton(c, 1); }});
    out.push_back({"TetrisGame/CTGbtleft.png", 120, 120, [](Canvas& c) { controlButton(c, 2); }});
    out.push_back({"TetrisGame/CTGdown.png", 120, 120, [](Canvas& c) { controlButton(c, 3); }});
    out.push_back({"TetrisGame/CTGpause.png", 80, 80, [](Canvas& c) { itemIcon(c, hex(0x2F8FD8), pauseBars); }});
    out.push_back({"TetrisGame/ico_fm_bg.png", 460, 920, wellBackground});
    out.push_back({"TetrisGame/CTGfm.png", 480, 940, wellFrame});
    struct Cap {
        const char* file;
        const char* zh;
        const char* en;
        int w, h;
    };
    // The line and speed titles stand in the margin beside the well, 119 units wide.
    const Cap caps[] = {{"TetrisGame/CTGline.png", "消除行数", "Lines", 112, 50},
                        {"TetrisGame/CTGspeed.png", "速度", "Speed", 112, 50},
                        {"TetrisGame/CTGcurscore.png", "当前分数", "Score", 200, 54},
                        {"TetrisGame/CTGhighscore.png", "最高分数", "Best", 200, 54},
                        {"TetrisGame/CTGpuasemode.png", "游戏暂停", "Paused", 300, 80},
                        {"gameover/defeat.png", "游戏结束", "Game Over", 400, 110},
                        {"TetrisGame/CTGlevelup.png", "速度提升！", "Speed Up!", 360, 96}};
    for (const auto& cap : caps)
        addLocalized(out, cap.file, cap.w, cap.h, [cap](Canvas& c, const Lang& l) {
            captionPicture(c, l.pick(cap.zh, cap.en), l.zh, hex(0xFFE27A));
        });
    addLocalized(out, "TetrisGame/CTGchcontinue.png", 280, 92, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("继续游戏", "Continue"), hex(0x3FA56B), ButtonState::Normal,
                    l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "TetrisGame/CTGchnew.png", 280, 92, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("新游戏", "New Game"), hex(0xE8483A), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    out.push_back({"TetrisGame/CTGChoosebg.png", 560, 420, [](Canvas& c) { darkPanel(c, hex(0x8AB4FF)); }});
    out.push_back({"TetrisGame/CTGpausebg.png", 600, 820, [](Canvas& c) { darkPanel(c, hex(0x8AB4FF)); }});
    out.push_back({"gameover/ico_bg.png", 620, 860, [](Canvas& c) { darkPanel(c, hex(0xF2C23A)); }});
    out.push_back({"TetrisGame/CTGpauseleft.png", 150, 110, [](Canvas& c) { layoutChoice(c, 0); }});
    out.push_back({"TetrisGame/CTGpuaseright.png", 150, 110, [](Canvas& c) { layoutChoice(c, 1); }});
    out.push_back({"TetrisGame/CTGpauseboth.png", 150, 110, [](Canvas& c) { layoutChoice(c, 2); }});
    out.push_back({"TetrisGame/CTGchoose.png", 150, 110, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.roundRect(3, 3, c.w() - 6, c.h() - 6, 12);
                       c.set(hex(0xF2C23A));
                       cairo_set_line_width(cr, 6);
                       cairo_stroke(cr);
                       c.circle(c.w() - 22, 22, 16);
                       cairo_fill(cr);
                       c.set(hex(0xFFFFFF));
                       cairo_set_line_width(cr, 4);
                       cairo_move_to(cr, c.w() - 30, 22);
                       cairo_line_to(cr, c.w() - 24, 28);
                       cairo_line_to(cr, c.w() - 14, 15);
                       cairo_stroke(cr);
                   }});
    out.push_back({"common/ico_replay.png", 100, 100, [](Canvas& c) { roundAction(c, hex(0xF2A533), refreshArrows); }});
    out.push_back({"common/ico_continue.png", 100, 100, [](Canvas& c) { roundAction(c, hex(0x3FA56B), play); }});
    out.push_back({"common/ico_home.png", 100, 100, [](Canvas& c) { roundAction(c, hex(0x2F8FD8), home); }});
    out.push_back({"common/ico_rank.png", 100, 100, [](Canvas& c) { roundAction(c, hex(0x8A4FC0), podium); }});
    out.push_back({"common/ico_share.png", 100, 100, [](Canvas& c) { roundAction(c, hex(0xE86AA8), shareArrow); }});
    out.push_back({"common/ico_share1.png", 100, 100, [](Canvas& c) {
                       roundAction(c, hex(0xE86AA8), shareArrow);
                       c.circle(c.w() - 20, 20, 16);  // a coin: sharing pays
                       c.radial(c.w() - 24, 16, 1, 18, hex(0xFFF0A0), hex(0xE0A22A));
                       cairo_fill(c.cr());
                   }});
    out.push_back({"pasue/ads.png", 100, 100, [](Canvas& c) { roundIcon(c, kJade, bubbleEmblem); }});
    out.push_back({"pasue/reputation1.png", 100, 100, [](Canvas& c) { roundIcon(c, hex(0xC8322A), starEmblem); }});
    out.push_back({"pasue/reputation2.png", 100, 100, [](Canvas& c) { roundIcon(c, hex(0xE8A23A), starEmblem); }});

    // Hexagon puzzle
    out.push_back({"hex/broadColor.png", 64, 72, [](Canvas& c) { hexCell(c, 0, false); }});
    for (int i = 1; i <= 7; ++i) {
        out.push_back({"hex/" + std::to_string(i) + "_Light.png", 64, 72, [i](Canvas& c) { hexCell(c, i, false); }});
        out.push_back({"hex/" + std::to_string(i) + "_Dark.png", 64, 72, [i](Canvas& c) { hexCell(c, i, true); }});
    }
    out.push_back({"hex/ico_clean_down.png", 120, 120, [](Canvas& c) { diagonalSweep(c, false); }});
    out.push_back({"hex/ico_clean_up.png", 120, 120, [](Canvas& c) { diagonalSweep(c, true); }});
    out.push_back({"main/ico_about.png", 88, 88, [](Canvas& c) { itemIcon(c, hex(0x3AC7C0), question); }});
    out.push_back({"StartScene/CoinLayout.png", 240, 64, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.roundRect(4, 4, c.w() - 8, c.h() - 8, (c.h() - 8) / 2.0);
                       c.set(hex(0x15153A, 0.75));
                       cairo_fill_preserve(cr);
                       c.set(hex(0xF2C23A));
                       cairo_set_line_width(cr, 2.5);
                       cairo_stroke(cr);
                   }});
    out.push_back({"StartScene/CoinAdd.png", 56, 56, [](Canvas& c) {
                       itemIcon(c, hex(0x3FA56B), [](cairo_t* cr) {
                           cairo_set_line_width(cr, 12);
                           cairo_move_to(cr, 0, -24);
                           cairo_line_to(cr, 0, 24);
                           cairo_move_to(cr, -24, 0);
                           cairo_line_to(cr, 24, 0);
                           cairo_stroke(cr);
                       });
                   }});

    // Falling colour squares
    out.push_back({"common/FallSquareGrid.png", 458, 1066, squareGrid});
    out.push_back({"common/WarningLine.png", 458, 8, warningLine});

    // Ranking
    out.push_back({"ranking/ico_list_item_bg.png", 640, 100, listRow});
    for (int i = 1; i <= 3; ++i)
        out.push_back({"ranking/ico_no_" + std::to_string(i) + ".png", 80, 80, [i](Canvas& c) { medal(c, i); }});

    // Lucky dial information badges
    struct Info {
        const char* file;
        const char* zh;
        const char* en;
        uint32_t color;
    } infos[] = {{"LuckyDial/showinfo1.png", "免费一次", "Free Play", 0x3FA56B},
                 {"LuckyDial/showinfo2.png", "花费金币", "Costs Gold", 0xF2A533},
                 {"LuckyDial/showinfo3.png", "金币不足", "Not Enough Gold", 0x8A8A8A},
                 {"LuckyDial/showinfo4.png", "明天再来", "Come Back Tomorrow", 0x6A6A9A}};
    for (const auto& in : infos)
        addLocalized(out, in.file, 300, 70,
                     [in](Canvas& c, const Lang& l) { infoBadge(c, l.pick(in.zh, in.en), l.zh, hex(in.color)); });
}

}  // namespace

void addCasualPictures(std::vector<Picture>& out) {
    addMorePictures(out);
    // Hall
    out.push_back({"common/ico_scene_bg.jpg", 720, 1280, nightSky});
    for (int i = 1; i <= 4; ++i)
        out.push_back({"common/ico_bg_star_" + std::to_string(i) + ".png", 16 + 8 * i, 16 + 8 * i,
                       [i](Canvas& c) { twinkle(c, i); }});
    out.push_back({"start/ico_shape1.png", 520, 190, hallTitle});
    for (int g = 0; g < int(std::size(kHallGames)); ++g)
        addLocalized(out, std::string("start/") + kHallGames[g].file + ".png", 364, 120,
                     [g](Canvas& c, const Lang& l) { hallButton(c, g, l); });
    out.push_back({"startui/prev1.png", 84, 150, backArrow});
    out.push_back({"guide/bantouming.png", 16, 16, [](Canvas& c) { c.fill(hex(0x000000, 0.7)); }});
    out.push_back({"guide/ico_hand.png", 90, 110, hand});
    addLocalized(out, "CashGift/CGLbtok.png", 220, 84, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("确定", "OK"), hex(0x3FA56B), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "CashGift/CGLbtno.png", 220, 84, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("取消", "Cancel"), hex(0x8A8A8A), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });

    // Items
    out.push_back({"item_ico_magic.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0x8A4FC0), wand); }});
    out.push_back({"item_ico_lucky.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0x3FA56B), clover); }});
    out.push_back({"item_ico_refresh.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0x2F8FD8), refreshArrows); }});
    out.push_back({"item_ico_undo.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0xF2A533), undoArrow); }});
    out.push_back({"item_ico_break.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0xE8483A), hammer); }});

    // Star popping
    const std::pair<const char*, uint32_t> stars[] = {
        {"b", 0x00B9FF}, {"g", 0x32BE28}, {"p", 0xAF23FF}, {"r", 0xBE1414}, {"y", 0xF0DC00}};
    for (const auto& star : stars) {
        const uint32_t rgb = star.second;
        out.push_back({std::string("star_") + star.first + ".png", 72, 72, [rgb](Canvas& c) { starBlock(c, rgb); }});
    }
    out.push_back({"particles/spark.png", 32, 32, [](Canvas& c) {
                       c.circle(16, 16, 16);
                       c.radial(16, 16, 0, 16, hex(0xFFFFFF, 1.0), hex(0xFFFFFF, 0.0));
                       cairo_fill(c.cr());
                   }});
    for (const auto& p : kPraise)
        addLocalized(out, std::string("str/") + p.file + ".png", 420, 140,
                     [p](Canvas& c, const Lang& l) { praise(c, p, l); });
    addLocalized(out, "str/addscore.png", 300, 80, [](Canvas& c, const Lang& l) {
        Rgba outline = hex(0x5A2A0A);
        double size = c.fitSize(l.pick("加分", "Bonus"), l.zh ? Font::Kai : Font::Sans, 60, c.w() - 20);
        c.text(l.pick("加分", "Bonus"), l.zh ? Font::Kai : Font::Sans, size, c.w() / 2.0, c.h() / 2.0, hex(0xFFE27A),
               &outline, 5);
    });
    for (int i = 1; i <= 8; ++i)
        out.push_back(
            {"animation/flower/" + std::to_string(i) + ".png", 256, 256, [i](Canvas& c) { flower(c, i, 8, 77); }});
    out.push_back({"common/ico_audio_on.png", 80, 80, [](Canvas& c) {
                       itemIcon(c, hex(0x3FA56B), [](cairo_t* cr) {
                           cairo_move_to(cr, -22, -8);
                           cairo_line_to(cr, -10, -8);
                           cairo_line_to(cr, 4, -22);
                           cairo_line_to(cr, 4, 22);
                           cairo_line_to(cr, -10, 8);
                           cairo_line_to(cr, -22, 8);
                           cairo_close_path(cr);
                           cairo_fill(cr);
                           cairo_set_line_width(cr, 5);
                           cairo_arc(cr, 6, 0, 14, -0.8, 0.8);
                           cairo_stroke(cr);
                       });
                   }});
    out.push_back({"common/ico_audio_off.png", 80, 80, [](Canvas& c) {
                       itemIcon(c, hex(0x8A8A8A), [](cairo_t* cr) {
                           cairo_move_to(cr, -22, -8);
                           cairo_line_to(cr, -10, -8);
                           cairo_line_to(cr, 4, -22);
                           cairo_line_to(cr, 4, 22);
                           cairo_line_to(cr, -10, 8);
                           cairo_line_to(cr, -22, 8);
                           cairo_close_path(cr);
                           cairo_fill(cr);
                           cairo_set_line_width(cr, 5);
                           cairo_move_to(cr, 10, -10);
                           cairo_line_to(cr, 26, 10);
                           cairo_move_to(cr, 26, -10);
                           cairo_line_to(cr, 10, 10);
                           cairo_stroke(cr);
                       });
                   }});
    addLocalized(out, "pasue/ico_alive_nogold.png", 240, 84, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("金币不足", "Need Gold"), hex(0x8A8A8A), ButtonState::Disabled,
                    l.zh ? Font::Kai : Font::Sans);
    });
    out.push_back({"pasue/qqzone.png", 96, 96, [](Canvas& c) { shareIcon(c, 0); }});
    out.push_back({"pasue/pengyou.png", 96, 96, [](Canvas& c) { shareIcon(c, 1); }});
    out.push_back({"pasue/weibo.png", 96, 96, [](Canvas& c) { shareIcon(c, 2); }});
    out.push_back({"pasue/ico_pause.png", 80, 80, [](Canvas& c) { itemIcon(c, hex(0x2F8FD8), pauseBars); }});

    // Block placing
    out.push_back({"main/ico_game_bg.png", 634, 634, [](Canvas& c) { blockBoard(c, false); }});
    out.push_back({"main/ico_cell_bg.png", 634, 634, [](Canvas& c) { blockBoard(c, true); }});
    for (int i = 0; i <= 10; ++i)
        out.push_back({"cell/" + std::to_string(i) + ".png", 63, 63, [i](Canvas& c) {
                           if (i == 0) {
                               c.roundRect(2, 2, 59, 59, 8);
                               c.set(hex(0xFFFFFF, 0.08));
                               cairo_fill(c.cr());
                           } else {
                               tile(c, hex(kCellColors[i]), 2, 9);
                           }
                       }});
    for (int i = 0; i < 10; ++i)
        out.push_back({std::string("cell/") + char('a' + i) + ".png", 63, 63, [i](Canvas& c) { sparkle(c, i, 10); }});
    for (int i = 1; i <= 15; ++i)
        out.push_back({"cell/flower" + std::to_string(i) + ".png", 200, 200, [i](Canvas& c) { flower(c, i, 15, 88); }});
    for (int i = 1; i <= 4; ++i) {
        out.push_back({"cell/add" + std::to_string(i) + ".png", 63, 63, [i](Canvas& c) { cellEffect(c, i, true); }});
        out.push_back({"cell/del" + std::to_string(i) + ".png", 63, 63, [i](Canvas& c) { cellEffect(c, i, false); }});
    }
    out.push_back({"main/ico_clean_row.png", 60, 73, [](Canvas& c) { sweeper(c, true); }});
    out.push_back({"main/ico_clean_col.png", 73, 60, [](Canvas& c) { sweeper(c, false); }});
    out.push_back({"main/ico_stop.png", 88, 88, [](Canvas& c) { itemIcon(c, hex(0x2F8FD8), pauseBars); }});
    out.push_back(
        {"main/ico_reset_controller.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0x3FA56B), refreshArrows); }});
    out.push_back({"main/ico_del_cell.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0xE8483A), hammer); }});
    out.push_back({"main/ico_add_cell.png", 96, 96, [](Canvas& c) { itemIcon(c, hex(0xF2A533), plusCell); }});
    out.push_back({"common/ico_glod.png", 64, 64, coin});
    out.push_back({"main/ico_gold.png", 64, 64, coin});
    addLocalized(out, "gameover/ico_end.png", 480, 160, [](Canvas& c, const Lang& l) {
        Rgba outline = hex(0x3A0A05);
        const char* t = l.pick("无处可放", "No More Moves");
        Font f = l.zh ? Font::Kai : Font::Sans;
        c.text(t, f, c.fitSize(t, f, 90, c.w() - 30), c.w() / 2.0, c.h() / 2.0, hex(0xFFE27A), &outline, 7);
    });

    // Picture fonts (digits from "0")
    out.push_back({"common/number1.png", 280, 40,
                   [](Canvas& c) { digitFont(c, 28, 40, hex(0xFFFFFF), hex(0x2A2050), "0123456789"); }});
    out.push_back({"common/number2.png", 240, 34,
                   [](Canvas& c) { digitFont(c, 24, 34, hex(0xFFE27A), hex(0x5A2A0A), "0123456789"); }});
    out.push_back({"number_curent_score.png", 300, 44,
                   [](Canvas& c) { digitFont(c, 30, 44, hex(0xFFFFFF), hex(0x1A3A6A), "0123456789"); }});
    out.push_back({"TetrisGame/numbersmap.png", 170, 22,
                   [](Canvas& c) { digitFont(c, 17, 22, hex(0xC8F0FF), hex(0x0A2A4A), "0123456789"); }});
    out.push_back({"ranking/ico_number_rank.png", 300, 37,
                   [](Canvas& c) { digitFont(c, 30, 37, hex(0xFFE27A), hex(0x5A2A0A), "0123456789"); }});
    out.push_back({"StartScene/CoinNumbers.png", 240, 32,
                   [](Canvas& c) { digitFont(c, 24, 32, hex(0xFFE27A), hex(0x5A2A0A), "0123456789"); }});
}

}  // namespace assetgen
