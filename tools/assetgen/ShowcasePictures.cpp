// Pictures of the engine showcase scene.
#include <cmath>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

void background(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x17324D), hex(0x0B1622));
    cairo_paint(cr);
    // Soft light from the top and a diagonal lattice, faint enough to keep text readable.
    c.radial(c.w() * 0.5, -100, 50, c.h() * 0.9, hex(0x3E7CB1, 0.55), hex(0x3E7CB1, 0.0));
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    for (int i = -c.h(); i < c.w() + c.h(); i += 48) {
        c.set(hex(0xFFFFFF, 0.035));
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + c.h(), c.h());
        cairo_stroke(cr);
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i - c.h(), c.h());
        cairo_stroke(cr);
    }
    Rng rng(7);
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(0, c.w()), y = rng.range(0, c.h()), r = rng.range(20, 90);
        c.circle(x, y, r);
        c.radial(x, y, 0, r, hex(0x9FD3FF, 0.10), hex(0x9FD3FF, 0.0));
        cairo_fill(cr);
    }
}

void icon(Canvas& c) {
    double s = c.w();
    c.roundRect(4, 4, s - 8, s - 8, s * 0.22);
    c.shadow(0, 2, 3, 0.4);
    c.linear(0, 0, s, s, hex(0xF3C35B), hex(0xC8782A));
    cairo_fill(c.cr());
    pieceFace(c, s / 2, s / 2 - 2, s * 0.34, "帅", true);
}

void digits(Canvas& c) {
    const int gw = 32, gh = 48;
    for (int d = 0; d < 10; ++d) {
        Rgba outline = hex(0x24415E);
        c.text(std::string(1, char('0' + d)), Font::Sans, 44, gw * d + gw / 2.0, gh / 2.0, hex(0xFFFFFF), &outline,
               3.0);
    }
}

}  // namespace

void addShowcasePictures(std::vector<Picture>& out) {
    out.push_back({"showcase/bg.png", 720, 1280, background});
    out.push_back({"showcase/btn_normal.png", 300, 96, [](Canvas& c) { button(c, kBlue, ButtonState::Normal, 30); }});
    out.push_back({"showcase/btn_pressed.png", 300, 96,
                   [](Canvas& c) { button(c, darker(kBlue, 0.15), ButtonState::Pressed, 30); }});
    out.push_back(
        {"showcase/btn_disabled.png", 300, 96, [](Canvas& c) { button(c, kBlue, ButtonState::Disabled, 30); }});
    out.push_back({"showcase/icon.png", 128, 128, icon});
    out.push_back({"showcase/digits.png", 320, 48, digits});
}

}  // namespace assetgen
