// The xiangqi play screen: board, pieces, selection frames, turn icons, check warning, thinking
// clock, backgrounds, level labels and the sound switches.
#include <cmath>
#include <string>

#include "chess_ui/BoardGeometry.h"
#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// The grid is the play screen's touch grid (the picture is the piece layer's background).
constexpr int kBoardW = static_cast<int>(chessboard::kBoardWidth), kBoardH = static_cast<int>(chessboard::kBoardHeight);
double gx(int col) { return chessboard::gridX(col); }
double gy(int row) { return chessboard::gridYFromTop(row); }

void pointMark(Canvas& c, int col, int row) {
    cairo_t* cr = c.cr();
    const double gap = 6, len = 14;
    for (int sx : {-1, 1}) {
        if ((col == 0 && sx < 0) || (col == 8 && sx > 0)) continue;
        for (int sy : {-1, 1}) {
            double x = gx(col) + sx * gap, y = gy(row) + sy * gap;
            cairo_move_to(cr, x + sx * len, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + sy * len);
        }
    }
    cairo_stroke(cr);
}

// turned: the board for a game seen from black's side, which the play screen shows turned by
// 180 degrees with its pieces; only the river's words differ, drawn upside down and swapped so
// that they read upright, "楚 河" on the left, once the board is turned.
void board(Canvas& c, bool turned) {
    cairo_t* cr = c.cr();
    c.roundRect(0, 0, c.w(), c.h(), 10);
    cairo_clip(cr);
    c.wood(0, 0, c.w(), c.h(), kWood, 88);
    // Bevelled rim
    c.roundRect(3, 3, c.w() - 6, c.h() - 6, 8);
    c.set(hex(0x7A4A22, 0.8));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 6);
    c.set(hex(0xFFF1D0, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    Rgba line = hex(0x4A2A12, 0.92);
    c.set(line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    // Outer frame just outside the grid
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, gx(0) - 7, gy(0) - 7, gx(8) - gx(0) + 14, gy(9) - gy(0) + 14);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.2);
    for (int r = 0; r < 10; ++r) {
        cairo_move_to(cr, gx(0), gy(r));
        cairo_line_to(cr, gx(8), gy(r));
    }
    for (int col = 0; col < 9; ++col) {
        if (col == 0 || col == 8) {
            cairo_move_to(cr, gx(col), gy(0));
            cairo_line_to(cr, gx(col), gy(9));
        } else {  // the river cuts the inner files
            cairo_move_to(cr, gx(col), gy(0));
            cairo_line_to(cr, gx(col), gy(4));
            cairo_move_to(cr, gx(col), gy(5));
            cairo_line_to(cr, gx(col), gy(9));
        }
    }
    cairo_stroke(cr);
    // Palaces
    cairo_set_line_width(cr, 1.8);
    for (int top : {0, 7}) {
        cairo_move_to(cr, gx(3), gy(top));
        cairo_line_to(cr, gx(5), gy(top + 2));
        cairo_move_to(cr, gx(5), gy(top));
        cairo_line_to(cr, gx(3), gy(top + 2));
    }
    cairo_stroke(cr);
    // Cannon and pawn points
    cairo_set_line_width(cr, 1.8);
    for (int row : {2, 7})
        for (int col : {1, 7}) pointMark(c, col, row);
    for (int row : {3, 6})
        for (int col = 0; col <= 8; col += 2) pointMark(c, col, row);
    // River
    double ry = (gy(4) + gy(5)) / 2;
    Rgba riverInk = hex(0x5A3417, 0.85);
    Rgba riverLight = hex(0xFFF3D6, 0.45);
    for (auto [text, cx] : {std::pair{"楚 河", gx(turned ? 6 : 2)}, std::pair{"汉 界", gx(turned ? 2 : 6)}}) {
        cairo_save(cr);
        cairo_translate(cr, cx, ry);
        if (turned) cairo_rotate(cr, M_PI);
        c.text(text, Font::Kai, 54, 1, 1.5, riverLight);
        c.text(text, Font::Kai, 54, 0, 0, riverInk);
        cairo_restore(cr);
    }
    // A faint varnish sheen
    c.linear(0, 0, c.w(), c.h(), {1, 1, 1, 0.10}, {1, 1, 1, 0.0});
    cairo_paint(cr);
}

const char* kRedGlyphs[] = {"帅", "仕", "相", "马", "车", "炮", "兵"};
const char* kBlackGlyphs[] = {"将", "士", "象", "马", "车", "炮", "卒"};

void piece(Canvas& c, int code) {
    bool red = code < 16;
    const char* glyph = red ? kRedGlyphs[code - 8] : kBlackGlyphs[code - 16];
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 1, r = 36;
    c.circle(cx, cy + 2.5, r);
    c.shadow(1.5, 1.5, 2.5, 0.45);
    cairo_new_path(c.cr());
    pieceFace(c, cx, cy, r, glyph, red);
}

// The raised piece: larger, drawn up and to the left of the picture's centre with its shadow
// below right, so that with the offset and scale the play layer applies it floats over its point.
void raisedPiece(Canvas& c, int code) {
    bool red = code < 16;
    const char* glyph = red ? kRedGlyphs[code - 8] : kBlackGlyphs[code - 16];
    cairo_t* cr = c.cr();
    // Centre of the picture is (72, 72); the face sits 12 left and 26 up of it.
    c.circle(74, 62, 40);
    c.shadow(0, 0, 7, 0.35);
    cairo_new_path(cr);
    c.circle(60, 46, 46);
    c.radial(60, 46, 40, 46, hex(0xFFE08A, 0.6), hex(0xFFE08A, 0.0));  // a warm glow: it is picked up
    cairo_fill(cr);
    pieceFace(c, 60, 46, 42, glyph, red);
}

// Corner brackets around a square.
void selectionFrame(Canvas& c, const Rgba& color) {
    cairo_t* cr = c.cr();
    double m = 4, len = 22, w = c.w() - 2 * m, h = c.h() - 2 * m;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            c.set({1, 1, 1, 0.7});
            cairo_set_line_width(cr, 8);
        } else {
            c.set(color);
            cairo_set_line_width(cr, 4.5);
        }
        for (int sx : {0, 1})
            for (int sy : {0, 1}) {
                double x = m + sx * w, y = m + sy * h, dx = sx ? -len : len, dy = sy ? -len : len;
                cairo_move_to(cr, x + dx, y);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x, y + dy);
            }
        cairo_stroke(cr);
    }
}

void turnIcon(Canvas& c, bool red) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.36;
    c.circle(cx, cy, r + 12);
    c.radial(cx, cy, r * 0.8, r + 12, red ? hex(0xFF5A3C, 0.8) : hex(0x6FB7FF, 0.7), hex(0xFFFFFF, 0.0));
    cairo_fill(cr);
    pieceFace(c, cx, cy, r, red ? "帅" : "将", red);
}

void checkWarning(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 12;
    // Burst behind the words
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    for (int i = 0; i < 16; ++i) {
        cairo_rotate(cr, M_PI / 8);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, c.w() * 0.55, -14);
        cairo_line_to(cr, c.w() * 0.55, 14);
        cairo_close_path(cr);
    }
    cairo_restore(cr);
    c.radial(cx, cy, 10, c.w() * 0.5, hex(0xFFD45A, 0.7), hex(0xFFD45A, 0.0));
    cairo_fill(cr);
    Rgba stroke = hex(0xFFF4D0);
    Rgba deep = hex(0x5A0A0A);
    c.text("将军", Font::Kai, 150, cx + 4, cy + 5, deep, &deep, 14);
    c.text("将军", Font::Kai, 150, cx, cy, kRed, &stroke, 9);
    Rgba outline = hex(0x7A0E12);
    c.text("CHECK", Font::Sans, 34, cx, c.h() - 26, hex(0xFFFFFF), &outline, 4);
}

// Thinking clock: frame i (1..26) sweeps its hand one 26th of a turn further.
void clockFrame(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0 + 6, r = c.w() * 0.40;
    // Bells on top
    for (int s : {-1, 1}) {
        c.circle(cx + s * r * 0.62, cy - r * 0.92, r * 0.28);
        c.linear(0, cy - r * 1.2, 0, cy - r * 0.7, hex(0xF6D27A), hex(0xB8862F));
        cairo_fill(cr);
    }
    c.circle(cx, cy, r);
    c.shadow(0, 3, 5, 0.4);
    c.linear(0, cy - r, 0, cy + r, hex(0xF3C35B), hex(0xB2741F));
    cairo_fill(cr);
    c.circle(cx, cy, r * 0.84);
    c.radial(cx - r * 0.2, cy - r * 0.3, 0, r, hex(0xFFFFFF), hex(0xEDE3CF));
    cairo_fill(cr);
    double a = 2 * M_PI * (frame - 1) / 26.0 - M_PI / 2;
    // Sweep trail
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r * 0.78, a - 1.2, a);
    cairo_close_path(cr);
    c.set(hex(0xE24B2B, 0.25));
    cairo_fill(cr);
    // Ticks
    c.set(hex(0x5A3A1A));
    for (int i = 0; i < 12; ++i) {
        double t = 2 * M_PI * i / 12;
        double r0 = i % 3 == 0 ? r * 0.62 : r * 0.70;
        cairo_set_line_width(cr, i % 3 == 0 ? 5 : 3);
        cairo_move_to(cr, cx + r0 * std::cos(t), cy + r0 * std::sin(t));
        cairo_line_to(cr, cx + r * 0.78 * std::cos(t), cy + r * 0.78 * std::sin(t));
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    c.set(hex(0xC0281B));
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.66 * std::cos(a), cy + r * 0.66 * std::sin(a));
    cairo_stroke(cr);
    c.circle(cx, cy, 9);
    c.set(hex(0x5A3A1A));
    cairo_fill(cr);
}

// Dark red lacquer with faint cloud scrolls: the play screen's backdrop.
void playBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x5C2617), hex(0x2A0F09));
    cairo_paint(cr);
    c.radial(c.w() / 2.0, c.h() * 0.45, 50, c.h() * 0.7, hex(0x9A4A2A, 0.45), hex(0x9A4A2A, 0.0));
    cairo_paint(cr);
    Rng rng(21);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < 34; ++i) {
        double x = rng.range(-40, c.w() + 40), y = rng.range(-40, c.h() + 40), s = rng.range(18, 42);
        c.set(hex(0xE8C26A, rng.range(0.04, 0.09)));
        // a cloud scroll: three spiralling arcs
        for (int k = 0; k < 3; ++k) {
            double ox = x + (k - 1) * s * 1.3, oy = y + (k == 1 ? -s * 0.5 : 0);
            cairo_new_sub_path(cr);
            cairo_arc(cr, ox, oy, s, M_PI * 0.9, M_PI * 2.4);
            cairo_new_sub_path(cr);
            cairo_arc(cr, ox + s * 0.25, oy, s * 0.5, M_PI * 1.2, M_PI * 2.6);
        }
        cairo_stroke(cr);
    }
    // Gold borders at the top and the bottom
    for (double y : {6.0, double(c.h()) - 10}) {
        c.set(hex(0xE8C26A, 0.55));
        cairo_rectangle(cr, 0, y, c.w(), 3);
        cairo_fill(cr);
    }
    c.grain(0.05, 5);
}

// Ink-wash mountains under a pale sun, with the game's name: the start menu's backdrop.
void startBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0xF4E9D2), hex(0xDCC7A0));
    cairo_paint(cr);
    // A pale red sun behind the title, soft enough to keep the words and the buttons clear.
    c.circle(c.w() * 0.5, 235, 170);
    c.radial(c.w() * 0.5, 235, 0, 170, hex(0xE2543A, 0.22), hex(0xE2543A, 0.10));
    cairo_fill(cr);
    Rng rng(9);
    for (int layer = 0; layer < 4; ++layer) {
        double base = c.h() * (0.52 + layer * 0.11);
        double amp = 120 - layer * 18;
        double f1 = rng.range(0.006, 0.012), f2 = rng.range(0.015, 0.03), p1 = rng.range(0, 6), p2 = rng.range(0, 6);
        cairo_move_to(cr, 0, c.h());
        for (int x = 0; x <= c.w(); x += 6) {
            double y = base - amp * (0.6 * std::sin(x * f1 + p1) + 0.4 * std::sin(x * f2 + p2)) -
                       amp * 0.3 * std::exp(-std::pow((x - c.w() * (0.25 + 0.2 * layer)) / 90.0, 2));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, c.w(), c.h());
        cairo_close_path(cr);
        double ink = 0.18 + layer * 0.16;
        c.linear(0, base - amp, 0, c.h(), hex(0x2B3A3A, ink), hex(0x2B3A3A, ink * 0.25));
        cairo_fill(cr);
    }
    Rgba seal = hex(0x7A1A12);
    c.text("中国象棋", Font::Kai, 128, c.w() / 2.0 + 3, 230 + 4, hex(0x000000, 0.25));
    c.text("中国象棋", Font::Kai, 128, c.w() / 2.0, 230, hex(0x2A1A10));
    c.text("XIANGQI", Font::Sans, 34, c.w() / 2.0, 330, seal);
    c.grain(0.06, 10);
}

// Level names shown on the level button: Kai text in gold with the English name under it.
struct LevelName {
    const char* file;
    const char* zh;
    const char* en;
};
const LevelName kLevels[] = {
    {"ccml", "初出茅庐", "Novice"}, {"dtrs", "登堂入室", "Apprentice"}, {"rhcq", "炉火纯青", "Adept"},
    {"csrh", "出神入化", "Expert"}, {"asqx", "傲视群雄", "Master"},     {"dfzj", "登峰造极", "Grandmaster"},
    {"trhy", "天人合一", "Legend"},
};

// The play screen is bilingual (Chinese labels with English captions), so the level label carries
// both in either language folder: the Chinese name large, the English one beneath it.
void levelLabel(Canvas& c, const LevelName& l, const Lang&) {
    Rgba outline = hex(0x4A1F0A);
    double zhSize = c.fitSize(l.zh, Font::Kai, 38, c.w() - 16);
    c.text(l.zh, Font::Kai, zhSize, c.w() / 2.0, c.h() * 0.40, kGold, &outline, 3);
    double enSize = c.fitSize(l.en, Font::Sans, 15, c.w() - 16);
    c.text(l.en, Font::Sans, enSize, c.w() / 2.0, c.h() * 0.83, hex(0xF3E3C0), nullptr, 0);
}

// Round switches for music and effects; the "_an" variants are the switched-off look.
void soundSwitch(Canvas& c, bool music, bool on) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.42;
    Rgba base = on ? kJade : hex(0x6E6E6E);
    c.circle(cx, cy, r);
    c.shadow(0, 2, 3, 0.4);
    c.linear(0, cy - r, 0, cy + r, lighter(base, 0.25), darker(base, 0.2));
    cairo_fill_preserve(cr);
    c.set(on ? kGold : hex(0xB0B0B0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.set(on ? hex(0xFFFFFF) : hex(0xD8D8D8));
    double s = r / 30.0;
    if (music) {  // two beamed quavers
        c.circle(cx - 10 * s, cy + 12 * s, 6.5 * s);
        c.circle(cx + 12 * s, cy + 8 * s, 6.5 * s);
        cairo_fill(cr);
        cairo_set_line_width(cr, 3.5 * s);
        cairo_move_to(cr, cx - 4 * s, cy + 12 * s);
        cairo_line_to(cr, cx - 4 * s, cy - 14 * s);
        cairo_line_to(cr, cx + 18 * s, cy - 18 * s);
        cairo_line_to(cr, cx + 18 * s, cy + 8 * s);
        cairo_stroke(cr);
    } else {  // a speaker with waves
        cairo_move_to(cr, cx - 18 * s, cy - 7 * s);
        cairo_line_to(cr, cx - 9 * s, cy - 7 * s);
        cairo_line_to(cr, cx + 2 * s, cy - 16 * s);
        cairo_line_to(cr, cx + 2 * s, cy + 16 * s);
        cairo_line_to(cr, cx - 9 * s, cy + 7 * s);
        cairo_line_to(cr, cx - 18 * s, cy + 7 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 3 * s);
        for (int w = 1; w <= 2; ++w) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 4 * s, cy, (7 + 7 * w) * s, -0.8, 0.8);
        }
        cairo_stroke(cr);
    }
    if (!on) {
        c.set(hex(0xD23A2A));
        cairo_set_line_width(cr, 5 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - 20 * s, cy - 20 * s);
        cairo_line_to(cr, cx + 20 * s, cy + 20 * s);
        cairo_stroke(cr);
    }
}

void giftIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.w(), h = c.h();
    c.roundRect(w * 0.14, h * 0.40, w * 0.72, h * 0.50, 8);
    c.shadow(0, 3, 4, 0.35);
    c.linear(0, h * 0.4, 0, h * 0.9, hex(0xE8483A), hex(0xA81F1A));
    cairo_fill(cr);
    c.roundRect(w * 0.08, h * 0.28, w * 0.84, h * 0.16, 6);
    c.linear(0, h * 0.28, 0, h * 0.44, hex(0xF2665A), hex(0xC22A20));
    cairo_fill(cr);
    c.set(kGold);
    cairo_rectangle(cr, w * 0.44, h * 0.28, w * 0.12, h * 0.62);
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    for (int s : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.5 + s * w * 0.13, h * 0.2);
        cairo_scale(cr, 1.6, 1.0);
        c.circle(0, 0, w * 0.07);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
}

void coinIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.w(), h = c.h();
    for (int i = 3; i >= 0; --i) {
        double y = h * 0.70 - i * h * 0.11;
        cairo_save(cr);
        cairo_translate(cr, w / 2, y);
        cairo_scale(cr, 1.0, 0.42);
        c.circle(0, 0, w * 0.36);
        cairo_restore(cr);
        c.linear(0, y - h * 0.15, 0, y + h * 0.15, hex(0xFFE08A), hex(0xC48A22));
        cairo_fill_preserve(cr);
        c.set(hex(0x8A5A12));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    Rgba ink = hex(0x8A5A12);
    c.text("¥", Font::Sans, h * 0.22, w / 2, h * 0.37, ink);
}

// The arrow at the right edge of the start menu that leads to the casual games.
void nextArrow(Canvas& c) { arrowTab(c, hex(0x2F7D6B, 0.9), hex(0x1F5A4C, 0.95), false, true); }

// ---- challenge catalogue ----------------------------------------------------------------

// A puzzle tile: a framed wooden plaque; the "done" variant is tinted jade.
void challengeTile(Canvas& c, bool done) {
    cairo_t* cr = c.cr();
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 16);
    c.shadow(0, 3, 4, 0.4);
    cairo_save(cr);
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 16);
    cairo_clip(cr);
    c.wood(0, 0, c.w(), c.h(), done ? hex(0x9CC7A4) : hex(0x8A4B2A), done ? 61 : 60);
    cairo_restore(cr);
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 16);
    c.set(done ? hex(0x2F7D6B) : kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.roundRect(14, 14, c.w() - 28, c.h() - 28, 10);
    c.set(hex(0xFFFFFF, 0.25));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A round red seal with a tick: the puzzle was solved.
void solvedSeal(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.44;
    c.circle(cx, cy, r);
    c.set(hex(0xC8221A, 0.92));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    c.circle(cx, cy, r * 0.82);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, r * 0.2);
    cairo_move_to(cr, cx - r * 0.45, cy);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.35);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.35);
    cairo_stroke(cr);
}

void padlock(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.w(), h = c.h();
    cairo_set_line_width(cr, w * 0.12);
    c.set(hex(0x9A9A9A));
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h * 0.42, w * 0.24, M_PI, 2 * M_PI);
    cairo_line_to(cr, w / 2 + w * 0.24, h * 0.5);
    cairo_move_to(cr, w / 2 - w * 0.24, h * 0.42);
    cairo_line_to(cr, w / 2 - w * 0.24, h * 0.5);
    cairo_stroke(cr);
    c.roundRect(w * 0.12, h * 0.45, w * 0.76, h * 0.5, 6);
    c.shadow(0, 1, 2, 0.35);
    c.linear(0, h * 0.45, 0, h * 0.95, hex(0xF6D27A), hex(0xB8862F));
    cairo_fill(cr);
    c.circle(w / 2, h * 0.66, w * 0.08);
    c.set(hex(0x5A3A1A));
    cairo_fill(cr);
    cairo_rectangle(cr, w / 2 - w * 0.03, h * 0.66, w * 0.06, h * 0.16);
    cairo_fill(cr);
}

void challengeBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x23403A), hex(0x0F1E1B));
    cairo_paint(cr);
    // A faint board grid across the page
    c.set(hex(0xE8C26A, 0.06));
    cairo_set_line_width(cr, 2);
    for (double x = 40; x < c.w(); x += 80) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, c.h());
    }
    for (double y = 40; y < c.h(); y += 80) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, c.w(), y);
    }
    cairo_stroke(cr);
    c.radial(c.w() / 2.0, c.h() * 0.4, 40, c.h() * 0.7, hex(0x5FA894, 0.25), hex(0x5FA894, 0.0));
    cairo_paint(cr);
    c.grain(0.05, 31);
}

}  // namespace

void addChessPictures(std::vector<Picture>& out) {
    out.push_back({"playui/board.png", kBoardW, kBoardH, [](Canvas& c) { board(c, false); }});
    out.push_back({"playui/board_turned.png", kBoardW, kBoardH, [](Canvas& c) { board(c, true); }});
    for (int code : {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22}) {
        out.push_back({"playui/piece/" + std::to_string(code) + ".png", 80, 80, [code](Canvas& c) { piece(c, code); }});
        out.push_back({"playui/piece/sel/" + std::to_string(code) + ".png", 144, 144,
                       [code](Canvas& c) { raisedPiece(c, code); }});
    }
    out.push_back({"playui/piece/redk.png", 88, 88, [](Canvas& c) { selectionFrame(c, hex(0xD9261C)); }});
    out.push_back({"playui/piece/blackk.png", 88, 88, [](Canvas& c) { selectionFrame(c, hex(0x1F4E8C)); }});
    out.push_back({"playui/reds.png", 110, 110, [](Canvas& c) { turnIcon(c, true); }});
    out.push_back({"playui/blackj.png", 110, 110, [](Canvas& c) { turnIcon(c, false); }});
    out.push_back({"playui/check.png", 460, 260, checkWarning});
    for (int i = 1; i <= 26; ++i)
        out.push_back({"playui/clock/" + std::to_string(i) + ".png", 160, 160, [i](Canvas& c) { clockFrame(c, i); }});
    out.push_back({"playui/playbk.jpg", 720, 1280, playBackground});
    out.push_back({"startui/bk.jpg", 720, 1280, startBackground});
    for (const auto& l : kLevels)
        addLocalized(out, std::string("playui/levellabel/") + l.file + ".png", 220, 64,
                     [l](Canvas& c, const Lang& lang) { levelLabel(c, l, lang); });
    out.push_back({"playui/sound/music.png", 96, 96, [](Canvas& c) { soundSwitch(c, true, true); }});
    out.push_back({"playui/sound/music_an.png", 96, 96, [](Canvas& c) { soundSwitch(c, true, false); }});
    out.push_back({"playui/sound/effect.png", 96, 96, [](Canvas& c) { soundSwitch(c, false, true); }});
    out.push_back({"playui/sound/effect_an.png", 96, 96, [](Canvas& c) { soundSwitch(c, false, false); }});
    out.push_back({"startui/gift.png", 110, 110, giftIcon});
    out.push_back({"startui/money.png", 110, 110, coinIcon});
    out.push_back({"startui/next1.png", 84, 150, nextArrow});

    out.push_back({"challenge/model/smallbk.png", 190, 139, [](Canvas& c) { challengeTile(c, false); }});
    out.push_back({"challenge/model/smallbks.png", 190, 139, [](Canvas& c) { challengeTile(c, true); }});
    out.push_back({"challenge/model/ok.png", 96, 96, solvedSeal});
    out.push_back({"challenge/model/lock.png", 44, 52, padlock});
    out.push_back({"challenge/model/bk.jpg", 720, 1280, challengeBackground});
    addLocalized(out, "challenge/back.png", 150, 72, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("返回", "Back"), hex(0x8A5A2B), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
}

}  // namespace assetgen
