// The coin games' pictures: the dial's coin cells and light, its middle button and board, the
// slot machine's frame, symbols and buttons, the chooser and the result popup. (The information
// badges "LuckyDial/showinfo*.png" are drawn with the casual art.)
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// A gold coin plate with its value: the dial's cells and the reels' symbols.
void coinCell(Canvas& c, int gold) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0;
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 18);
    c.shadow(0, 3, 4, 0.35);
    c.linear(0, 6, 0, c.h() - 6, hex(0x3A1F6A), hex(0x1C0F3A));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // More gold, bigger and redder coin.
    double t = std::log(double(gold)) / std::log(50.0);
    double r = c.w() * (0.24 + 0.08 * t);
    c.circle(cx, cy - c.h() * 0.08, r);
    c.radial(cx - r * 0.3, cy - r * 0.4, 1, r * 1.2, hex(0xFFF0A0), mix(hex(0xE0A22A), hex(0xE8483A), t * 0.6));
    cairo_fill_preserve(cr);
    c.set(hex(0xA8701A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Rgba outline = hex(0x15153A);
    c.text(std::to_string(gold), Font::Sans, c.h() * 0.3, cx, c.h() * 0.74, hex(0xFFE27A), &outline, 3);
}

// The moving light: a glowing frame round a cell.
void light(Canvas& c) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < 4; ++i) {
        c.roundRect(4 + i * 2, 4 + i * 2, c.w() - 8 - i * 4, c.h() - 8 - i * 4, 22);
        c.set(hex(0xFFF3A0, 0.25 + 0.2 * i));
        cairo_set_line_width(cr, 8 - i * 1.5);
        cairo_stroke(cr);
    }
}

void board(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 36);
    c.shadow(0, 4, 6, 0.4);
    c.linear(0, 0, 0, c.h(), hex(0x7A1A2A), hex(0x3A0A18));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 24; ++i) {  // bulbs round the edge
        double a = i * M_PI / 12;
        double x = c.w() / 2.0 + std::cos(a) * (c.w() / 2.0 - 20), y = c.h() / 2.0 + std::sin(a) * (c.h() / 2.0 - 20);
        x = std::clamp(x, 20.0, c.w() - 20.0);
        y = std::clamp(y, 20.0, c.h() - 20.0);
        c.circle(x, y, 6);
        c.set(i % 2 ? hex(0xFFE27A) : hex(0xFFFFFF, 0.9));
        cairo_fill(cr);
    }
}

void goButton(Canvas& c, const Lang& l) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.45;
    c.circle(cx, cy, r);
    c.shadow(0, 4, 5, 0.4);
    c.radial(cx - r * 0.3, cy - r * 0.4, 2, r * 1.2, hex(0xFF9A6A), hex(0xC8222A));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Rgba outline = hex(0x5A0A10);
    Font f = l.zh ? Font::Kai : Font::Sans;
    const char* text = l.pick("抽奖", "GO");
    c.text(text, f, c.fitSize(text, f, r * 0.8, r * 1.5), cx, cy, hex(0xFFF3C0), &outline, 4);
}

void closeButton(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() * 0.42;
    c.circle(cx, cy, r);
    c.set(hex(0x8A1A1A));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.set(hex(0xFFFFFF));
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double d = r * 0.45;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_stroke(cr);
}

// The slot machine's cabinet with three windows left clear for the reels behind it.
void slotFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 40);
    for (int r = 0; r < 3; ++r) {
        double x = c.w() / 2.0 + (r - 1) * 180.0;
        c.roundRect(x - 80, c.h() / 2.0 - 90, 160, 180, 14);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.linear(0, 0, 0, c.h(), hex(0x2A4FA0), hex(0x10204A));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 40);
    c.set(kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int r = 0; r < 3; ++r) {
        double x = c.w() / 2.0 + (r - 1) * 180.0;
        c.roundRect(x - 80, c.h() / 2.0 - 90, 160, 180, 14);
        c.set(kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    Rgba outline = hex(0x10204A);
    c.text("777", Font::Sans, 64, c.w() / 2.0, 70, hex(0xFFE27A), &outline, 4);
}

void marker(Canvas& c) {
    c.circle(c.w() / 2.0, c.h() / 2.0, c.w() * 0.4);
    c.set(hex(0x3FE58B));
    cairo_fill_preserve(c.cr());
    c.set(hex(0xFFFFFF));
    cairo_set_line_width(c.cr(), 2);
    cairo_stroke(c.cr());
}

}  // namespace

void addCoinPictures(std::vector<Picture>& out) {
    for (int gold : {1, 5, 10, 20, 50})
        out.push_back(
            {"LuckyDial/coin_" + std::to_string(gold) + ".png", 128, 128, [gold](Canvas& c) { coinCell(c, gold); }});
    out.push_back({"LuckyDial/light.png", 140, 140, light});
    out.push_back({"LuckyDial/dial_bg.png", 620, 620, board});
    out.push_back({"LuckyDial/marker.png", 28, 28, marker});
    addLocalized(out, "LuckyDial/btn_go.png", 220, 220, goButton);
    out.push_back({"CoinGift/btn_close.png", 84, 84, closeButton});
    out.push_back({"TigerMachine/frame.png", 640, 620, slotFrame});
    out.push_back({"TigerMachine/reel_bg.png", 164, 184, [](Canvas& c) {
                       c.linear(0, 0, 0, c.h(), hex(0xD8D8E8), hex(0xFFFFFF));
                       cairo_paint(c.cr());
                   }});
    out.push_back({"CoinGift/choose_bg.png", 600, 720, [](Canvas& c) { panel(c, 30); }});
    addLocalized(out, "CoinGift/choose_title.png", 420, 90,
                 [](Canvas& c, const Lang& l) { ribbonTitle(c, l.pick("金币游戏", "Coin Games"), l.zh); });
    out.push_back({"CoinGift/result_bg.png", 520, 440, [](Canvas& c) { panel(c, 26); }});
    addWordButtons(out, {{"TigerMachine/btn_start.png", 280, 100, "开始", "Start", 0x3FA56B},
                         {"TigerMachine/btn_stop.png", 280, 100, "停止", "Stop", 0xE8483A},
                         {"CoinGift/choose_dial.png", 440, 140, "幸运转盘", "Lucky Dial", 0xC8322A},
                         {"CoinGift/choose_slot.png", 440, 140, "老虎机", "Slot Machine", 0x2F6FB3},
                         {"CoinGift/btn_again.png", 220, 84, "再来一次", "Again", 0xF2A533}});
}

}  // namespace assetgen
