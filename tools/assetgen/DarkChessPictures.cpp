// Dark chess: the face-down disc, the turn-over frames, the side seals, the 4 x 8 board and the
// rules button, drawn in the same hand as the xiangqi pieces (the face-up pieces are theirs).
#include <cmath>
#include <string>
#include <tuple>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// The back of a piece: lacquered wood with a gold lattice medallion.
void pieceBack(Canvas& c, double cx, double cy, double r, double squeeze) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1.0);
    c.circle(0, r * 0.07, r);
    c.set(hex(0x4A2A12));
    cairo_fill(cr);
    c.circle(0, 0, r);
    c.radial(-r * 0.3, -r * 0.35, r * 0.1, r * 1.15, hex(0xA8643A), hex(0x5A2E16));
    cairo_fill_preserve(cr);
    c.set(hex(0x3A1A0A));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    c.circle(0, 0, r * 0.78);
    c.set(kGold);
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    // Lattice: a rotated square knot
    cairo_set_line_width(cr, r * 0.06);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 4);
        cairo_rectangle(cr, -r * 0.38, -r * 0.38, r * 0.76, r * 0.76);
        cairo_restore(cr);
    }
    cairo_stroke(cr);
    c.circle(0, 0, r * 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
}

void blankFace(Canvas& c, double cx, double cy, double r, double squeeze) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1.0);
    c.circle(0, r * 0.07, r);
    c.set(hex(0x9C6B33));
    cairo_fill(cr);
    c.circle(0, 0, r);
    c.radial(-r * 0.3, -r * 0.35, r * 0.1, r * 1.15, hex(0xFBF0D6), hex(0xD9B27A));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Turn-over frames 1..5: the back narrows to an edge, then the face widens.
void flipFrame(Canvas& c, int frame) {
    const double squeeze[] = {0.85, 0.5, 0.15, 0.45, 0.8};
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 1, r = 36;
    if (frame <= 3) pieceBack(c, cx, cy, r, squeeze[frame - 1]);
    else blankFace(c, cx, cy, r, squeeze[frame - 1]);
}

void darkBoard(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(0, 0, c.w(), c.h(), 12);
    cairo_clip(cr);
    c.wood(0, 0, c.w(), c.h(), kWood, 44);
    c.set(hex(0x4A2A12, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, 4, 4, c.w() - 8, c.h() - 8);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    for (int col = 1; col < 8; ++col) {
        cairo_move_to(cr, col * 108.0, 4);
        cairo_line_to(cr, col * 108.0, c.h() - 4);
    }
    for (int row = 1; row < 4; ++row) {
        cairo_move_to(cr, 4, row * 113.0);
        cairo_line_to(cr, c.w() - 4, row * 113.0);
    }
    cairo_stroke(cr);
    // Small corner marks inside each cell, like the points of the full board
    cairo_set_line_width(cr, 1.5);
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 4; ++row) {
            double x0 = col * 108.0 + 10, y0 = row * 113.0 + 10, x1 = x0 + 88, y1 = y0 + 93;
            for (auto [x, y, dx, dy] : {std::tuple{x0, y0, 1, 1}, std::tuple{x1, y0, -1, 1}, std::tuple{x0, y1, 1, -1},
                                        std::tuple{x1, y1, -1, -1}}) {
                cairo_move_to(cr, x + dx * 10, y);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x, y + dy * 10);
            }
        }
    c.set(hex(0x4A2A12, 0.45));
    cairo_stroke(cr);
}

// Side pictures of dark chess: a square seal in the side's colour.
void sideSeal(Canvas& c, bool red) {
    cairo_t* cr = c.cr();
    double m = 10, w = c.w() - 2 * m;
    c.roundRect(m, m, w, w, 14);
    c.shadow(0, 2, 4, 0.4);
    Rgba base = red ? hex(0xC0281B) : hex(0x23303A);
    c.linear(0, m, 0, m + w, lighter(base, 0.2), darker(base, 0.2));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Rgba outline = darker(base, 0.5);
    c.text(red ? "红" : "黑", Font::Kai, w * 0.62, c.w() / 2.0, c.h() / 2.0, hex(0xFFF1D0), &outline, 3);
}

}  // namespace

void addDarkChessPictures(std::vector<Picture>& out) {
    out.push_back({"playui/darkchess/beim.png", 80, 80, [](Canvas& c) {
                       c.circle(40, 41.5, 36);
                       c.shadow(1.5, 1.5, 2.5, 0.45);
                       cairo_new_path(c.cr());
                       pieceBack(c, 40, 39, 36, 1.0);
                   }});
    for (int i = 1; i <= 5; ++i)
        out.push_back(
            {"playui/darkchess/flip/0" + std::to_string(i) + ".png", 80, 80, [i](Canvas& c) { flipFrame(c, i); }});
    out.push_back({"playui/darkchess/reds.png", 110, 110, [](Canvas& c) { sideSeal(c, true); }});
    out.push_back({"playui/darkchess/blackj.png", 110, 110, [](Canvas& c) { sideSeal(c, false); }});
    out.push_back({"playui/darkchess/board.png", 864, 452, darkBoard});
    addLocalized(out, "playui/darkchess/btn_help.png", 150, 72, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("规则", "Rules"), hex(0x8A5A2B), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
}

}  // namespace assetgen
