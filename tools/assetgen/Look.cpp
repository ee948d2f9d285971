// The shared looks: buttons, piece faces, panels; and the localized-picture helper.
#include <cmath>
#include <functional>

#include "tools/assetgen/Assets.h"

namespace assetgen {

void addLocalized(std::vector<Picture>& out, const std::string& name, int w, int h,
                  std::function<void(Canvas&, const Lang&)> draw) {
    for (bool zh : {true, false}) {
        Lang lang{zh};
        out.push_back({std::string("PublicRes/") + (zh ? "zh/" : "en/") + name, w, h,
                       [draw, lang](Canvas& c) { draw(c, lang); }});
    }
}

namespace look {

void button(Canvas& c, const Rgba& baseIn, ButtonState state, double radius) {
    cairo_t* cr = c.cr();
    Rgba base = baseIn;
    if (state == ButtonState::Disabled) base = mix(base, hex(0x8A8A8A), 0.85);
    const double m = 6;  // room for the shadow
    double x = m, y = m - 2, w = c.w() - 2 * m, h = c.h() - 2 * m;
    double press = state == ButtonState::Pressed ? 3 : 0;
    // Shadow
    c.roundRect(x, y + 4, w, h, radius);
    c.shadow(0, press > 0 ? 0 : 1, 4, 0.35);
    cairo_new_path(cr);
    // Body: the lower lip, then the face
    c.roundRect(x, y + 4, w, h - 4 + 0.01, radius);
    c.set(darker(base, 0.35));
    cairo_fill(cr);
    c.roundRect(x, y + press, w, h - 4, radius);
    Rgba top = lighter(base, state == ButtonState::Pressed ? 0.05 : 0.25);
    Rgba bottom = darker(base, state == ButtonState::Pressed ? 0.2 : 0.08);
    c.linear(0, y + press, 0, y + press + h - 4, top, bottom);
    cairo_fill_preserve(cr);
    c.set(darker(base, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Gloss on the upper half
    c.roundRect(x + 4, y + press + 3, w - 8, (h - 4) * 0.45, radius * 0.8);
    c.linear(0, y + press + 3, 0, y + press + (h - 4) * 0.5, {1, 1, 1, 0.35}, {1, 1, 1, 0.02});
    cairo_fill(cr);
}

void wordButton(Canvas& c, const Words& w, const Lang& lang, const Rgba& base) {
    labelButton(c, lang.pick(w.zh, w.en), base, ButtonState::Normal, lang.zh ? Font::Kai : Font::Sans);
}

void labelButton(Canvas& c, const std::string& label, const Rgba& base, ButtonState state, Font font) {
    button(c, base, state, c.h() * 0.32);
    double press = state == ButtonState::Pressed ? 3 : 0;
    double size = c.fitSize(label, font, c.h() * 0.42, c.w() - 40);
    Rgba fg = state == ButtonState::Disabled ? hex(0xEDEDED, 0.8) : hex(0xFFFFFF);
    Rgba outline = darker(state == ButtonState::Disabled ? hex(0x8A8A8A) : base, 0.45);
    c.text(label, font, size, c.w() / 2.0, c.h() / 2.0 - 2 + press, fg, &outline, 3.0);
}

void pieceFace(Canvas& c, double cx, double cy, double r, const std::string& glyph, bool red) {
    cairo_t* cr = c.cr();
    Rgba ink = red ? kRed : kInk;
    // Side of the disc (its thickness), then the top face.
    c.circle(cx, cy + r * 0.07, r);
    c.set(hex(0x9C6B33));
    cairo_fill(cr);
    c.circle(cx, cy, r);
    c.radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, r * 1.15, hex(0xFBF0D6), hex(0xD9B27A));
    cairo_fill_preserve(cr);
    c.set(hex(0x8A5A2B));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    // Carved ring
    c.circle(cx, cy, r * 0.82);
    c.set(ink);
    cairo_set_line_width(cr, r * 0.055);
    cairo_stroke(cr);
    c.circle(cx, cy, r * 0.82 + r * 0.05);
    c.set({1, 1, 1, 0.35});
    cairo_set_line_width(cr, r * 0.03);
    cairo_stroke(cr);
    // Glyph, with a light edge below for an engraved look
    double size = r * 1.22;
    Rgba light{1, 1, 1, 0.55};
    c.text(glyph, Font::Kai, size, cx + 0.6, cy + 1.4, light, &light, r * 0.04);
    c.text(glyph, Font::Kai, size, cx, cy, ink, &ink, r * 0.04);  // the stroke gives the brush weight
}

void panel(Canvas& c, double radius) {
    cairo_t* cr = c.cr();
    double m = 8;
    c.roundRect(m, m, c.w() - 2 * m, c.h() - 2 * m, radius);
    c.shadow(0, 3, 6, 0.45);
    c.linear(0, m, 0, c.h() - m, hex(0x5B2A1C), hex(0x2E130C));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.roundRect(m + 9, m + 9, c.w() - 2 * m - 18, c.h() - 2 * m - 18, radius * 0.7);
    c.set(hex(0xE8C26A, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void roundIcon(Canvas& c, const Rgba& base, const std::function<void(Canvas&, double, double, double)>& glyph) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.42;
    c.circle(cx, cy, r);
    c.shadow(0, 2, 4, 0.4);
    c.linear(0, cy - r, 0, cy + r, lighter(base, 0.25), darker(base, 0.2));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    glyph(c, cx, cy, r);
}

void bubbleEmblem(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFFFFF));
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.12, cy - r * 0.12);
    cairo_scale(cr, 1.0, 0.8);
    c.circle(0, 0, r * 0.5);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_move_to(cr, cx - r * 0.35, cy + r * 0.15);
    cairo_line_to(cr, cx - r * 0.5, cy + r * 0.5);
    cairo_line_to(cr, cx - r * 0.05, cy + r * 0.22);
    cairo_fill(cr);
    c.set(kJade);
    for (int i = -1; i <= 1; ++i) c.circle(cx - r * 0.12 + i * r * 0.2, cy - r * 0.12, r * 0.07);
    cairo_fill(cr);
}

void starEmblem(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.26 : r * 0.62;
        if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    c.set(hex(0xFFE27A));
    cairo_fill_preserve(cr);
    c.set(hex(0xA8792A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void arrowTab(Canvas& c, const Rgba& from, const Rgba& to, bool pointsLeft, bool shadow) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (pointsLeft) {
        cairo_translate(cr, c.w(), 0);
        cairo_scale(cr, -1, 1);
    }
    double w = c.w(), h = c.h();
    c.roundRect(6, 6, w - 12, h - 12, w * 0.3);
    if (shadow) c.shadow(0, 2, 4, 0.35);
    c.linear(0, 0, w, 0, from, to);
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    c.set(hex(0xFFFFFF));
    cairo_set_line_width(cr, 8);
    for (int k = 0; k < 2; ++k) {
        double x = w * 0.36 + k * w * 0.2;
        cairo_move_to(cr, x, h * 0.36);
        cairo_line_to(cr, x + w * 0.16, h * 0.5);
        cairo_line_to(cr, x, h * 0.64);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ribbonTitle(Canvas& c, const char* text, bool zh) {
    cairo_t* cr = c.cr();
    c.roundRect(10, 10, c.w() - 20, c.h() - 20, (c.h() - 20) / 2.0);
    c.linear(0, 10, 0, c.h() - 10, hex(0xE8483A), hex(0x9A1A1A));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Font f = zh ? Font::Kai : Font::Sans;
    Rgba outline = hex(0x5A0A10);
    c.text(text, f, c.fitSize(text, f, c.h() * 0.5, c.w() - 60), c.w() / 2.0, c.h() / 2.0, hex(0xFFF3C0), &outline, 3);
}

}  // namespace look

void addWordButtons(std::vector<Picture>& out, const std::vector<WordButton>& buttons) {
    for (const WordButton& b : buttons)
        addLocalized(out, b.file, b.w, b.h, [b](Canvas& c, const Lang& l) {
            look::labelButton(c, l.pick(b.zh, b.en), hex(b.color), look::ButtonState::Normal,
                              l.zh ? Font::Kai : Font::Sans);
        });
}

}  // namespace assetgen
