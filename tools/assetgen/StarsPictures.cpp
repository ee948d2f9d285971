// Star popping's own screen pictures: the score bar, the captions of the level, target and score
// displays, the level banner, the tip line, the colour panel and the target-reached mark. (The
// stars, item icons, praise captions and flower frames are drawn with the other casual art.)
#include <cmath>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// A translucent rounded plate with a thin light edge.
void plate(Canvas& c, const Rgba& top, const Rgba& bottom, const Rgba& edge, double radius) {
    cairo_t* cr = c.cr();
    c.roundRect(3, 3, c.w() - 6, c.h() - 6, radius);
    c.linear(0, 3, 0, c.h() - 3, top, bottom);
    cairo_fill_preserve(cr);
    c.set(edge);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void caption(Canvas& c, const char* text, bool zh, const Rgba& fill) {
    Rgba outline = hex(0x15153A);
    Font f = zh ? Font::Kai : Font::Sans;
    double size = c.fitSize(text, f, c.h() * 0.72, c.w() - 10);
    c.text(text, f, size, c.w() / 2.0, c.h() / 2.0, fill, &outline, std::max(2.5, size * 0.08));
}

// The target-reached mark: a round stamp with a check and the caption across it.
void passMark(Canvas& c, const Lang& l) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.h() * 0.46;
    c.circle(cx, cy, r);
    c.shadow(0, 3, 4, 0.4);
    c.radial(cx - r * 0.3, cy - r * 0.3, 2, r * 1.2, hex(0xFF8A6A), hex(0xC8322A));
    cairo_fill_preserve(cr);
    c.set(hex(0xFFE27A));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    c.circle(cx, cy, r * 0.8);
    c.set(hex(0xFFE27A, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Rgba outline = hex(0x6A0A05);
    const char* t = l.pick("过关", "PASS");
    Font f = l.zh ? Font::Kai : Font::Sans;
    c.text(t, f, c.fitSize(t, f, r * 0.8, r * 1.5), cx, cy, hex(0xFFFFFF), &outline, 4);
}

// The colour panel behind the five star buttons.
void colourPanel(Canvas& c) { plate(c, hex(0x2A2A6A, 0.92), hex(0x15153A, 0.92), hex(0x8AB4FF, 0.9), 22); }

}  // namespace

void addStarsPictures(std::vector<Picture>& out) {
    out.push_back({"star/ico_bars.png", 720, 300, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.linear(0, 0, 0, c.h(), hex(0x15153A, 0.0), hex(0x15153A, 0.85));
                       cairo_paint(cr);
                       c.roundRect(16, 20, c.w() - 32, c.h() - 40, 26);
                       c.set(hex(0x2A2A6A, 0.55));
                       cairo_fill_preserve(cr);
                       c.set(hex(0x8AB4FF, 0.5));
                       cairo_set_line_width(cr, 2);
                       cairo_stroke(cr);
                   }});
    out.push_back({"star/ico_info_bg.png", 200, 64,
                   [](Canvas& c) { plate(c, hex(0x15153A, 0.8), hex(0x0E0E2A, 0.8), hex(0xF2C23A, 0.9), 30); }});
    out.push_back({"star/ico_destroy_bg.png", 520, 56,
                   [](Canvas& c) { plate(c, hex(0x000000, 0.45), hex(0x000000, 0.55), hex(0xFFFFFF, 0.3), 28); }});
    out.push_back({"star/ico_next_bg.png", 720, 240, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.linear(0, 0, 0, c.h(), hex(0x8A4FC0, 0.95), hex(0x2F2A7A, 0.95));
                       cairo_rectangle(cr, 0, 20, c.w(), c.h() - 40);
                       cairo_fill(cr);
                       c.set(hex(0xFFE27A));
                       cairo_rectangle(cr, 0, 20, c.w(), 4);
                       cairo_rectangle(cr, 0, c.h() - 24, c.w(), 4);
                       cairo_fill(cr);
                   }});
    out.push_back({"star/ico_colour_panel.png", 560, 150, colourPanel});
    struct Cap {
        const char* file;
        const char* zh;
        const char* en;
        int w, h;
        uint32_t color;
    } caps[] = {{"str/ico_level_str.png", "关卡", "Level", 120, 44, 0xFFE27A},
                {"str/ico_target_str.png", "目标", "Target", 120, 44, 0xFFE27A},
                {"str/ico_best_str.png", "最高", "Best", 120, 44, 0x8ADCFF},
                {"str/ico_next_level_str.png", "关卡", "Level", 200, 70, 0xFFFFFF},
                {"str/ico_next_target_str.png", "目标分数", "Target", 260, 70, 0xFFE27A},
                {"str/ico_colortip_str.png", "选择新的颜色", "Pick the new colour", 420, 50, 0xFFFFFF}};
    for (const auto& cap : caps)
        addLocalized(out, cap.file, cap.w, cap.h,
                     [cap](Canvas& c, const Lang& l) { caption(c, l.pick(cap.zh, cap.en), l.zh, hex(cap.color)); });
    addLocalized(out, "str/ico_target_reached.png", 160, 160, passMark);
}

}  // namespace assetgen
