// Panels over the chess games and the start menu: result, setup, menu, statistics, draw offer,
// rating dialog; and the generic buttons and panels the layout files use.
#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// Text on a transparent ground: gold Kai for Chinese, bold-looking sans for English.
void title(Canvas& c, const std::string& text, bool kai, double size, double cx, double cy, const Rgba& fill) {
    Rgba outline = hex(0x3A1A0A);
    Font f = kai ? Font::Kai : Font::Sans;
    size = c.fitSize(text, f, size, c.w() - 20);
    c.text(text, f, size, cx, cy, fill, &outline, std::max(3.0, size * 0.09));
    if (kai) c.text(text, f, size, cx, cy, fill, &fill, size * 0.025);
}

// A side chip for the menu and setup: a small piece face and the side's name.
void sideChip(Canvas& c, const Lang& lang, bool red, bool selected, const char* zh, const char* en) {
    cairo_t* cr = c.cr();
    Rgba base = selected ? (red ? hex(0xC8322A) : hex(0x2C3E50)) : hex(0x7A6A5A);
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, (c.h() - 12) / 2.0);
    c.shadow(0, 2, 3, selected ? 0.45 : 0.2);
    c.linear(0, 6, 0, c.h() - 6, lighter(base, 0.2), darker(base, 0.15));
    cairo_fill_preserve(cr);
    c.set(selected ? kGold : hex(0xB8A890));
    cairo_set_line_width(cr, selected ? 3 : 1.5);
    cairo_stroke(cr);
    double r = (c.h() - 20) / 2.0;
    pieceFace(c, 10 + r, c.h() / 2.0, r, red ? "帅" : "将", red);
    Rgba fg = selected ? hex(0xFFFFFF) : hex(0xE0D6C8);
    Rgba outline = darker(base, 0.5);
    const char* text = lang.pick(zh, en);
    Font f = lang.zh ? Font::Kai : Font::Sans;
    double size = c.fitSize(text, f, c.h() * 0.42, c.w() - 2 * r - 40);
    c.text(text, f, size, (c.w() + 2 * r + 10) / 2.0, c.h() / 2.0, fg, &outline, 3);
}

void arrow(Canvas& c, bool left) {
    cairo_t* cr = c.cr();
    double w = c.w(), h = c.h();
    c.circle(w / 2, h / 2, std::min(w, h) / 2 - 5);
    c.shadow(0, 2, 3, 0.35);
    c.linear(0, 0, 0, h, lighter(kJade, 0.25), darker(kJade, 0.2));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double s = left ? -1 : 1, u = std::min(w, h) * 0.2;
    cairo_move_to(cr, w / 2 + s * u * 1.2, h / 2);
    cairo_line_to(cr, w / 2 - s * u * 0.6, h / 2 - u * 1.1);
    cairo_line_to(cr, w / 2 - s * u * 0.6, h / 2 + u * 1.1);
    cairo_close_path(cr);
    c.set(hex(0xFFFFFF));
    cairo_fill(cr);
}

void toggle(Canvas& c, bool on) {
    cairo_t* cr = c.cr();
    double w = c.w(), h = c.h(), r = (h - 12) / 2.0;
    c.roundRect(6, 6, w - 12, h - 12, r);
    c.shadow(0, 1, 2, 0.3);
    c.linear(0, 6, 0, h - 6, on ? hex(0x3FA56B) : hex(0x8C8C8C), on ? hex(0x2A7A4C) : hex(0x666666));
    cairo_fill_preserve(cr);
    c.set(darker(on ? hex(0x2A7A4C) : hex(0x666666), 0.3));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    double kx = on ? w - 6 - r : 6 + r;
    c.circle(kx, h / 2, r - 4);
    c.shadow(0, 1, 2, 0.35);
    c.radial(kx - 4, h / 2 - 5, 1, r, hex(0xFFFFFF), hex(0xDADADA));
    cairo_fill(cr);
    // I and O marks, readable in any language
    c.set({1, 1, 1, 0.9});
    cairo_set_line_width(cr, 3);
    if (on) {
        cairo_move_to(cr, 6 + r, h / 2 - r * 0.4);
        cairo_line_to(cr, 6 + r, h / 2 + r * 0.4);
    } else {
        c.circle(w - 6 - r, h / 2, r * 0.35);
    }
    cairo_stroke(cr);
}

// Statistics digits 0-9, 42 x 65 each.
void numberFont(Canvas& c) {
    const double gw = 42, gh = 65;
    for (int d = 0; d < 10; ++d) {
        Rgba outline = hex(0x5A2A0A);
        std::string s(1, char('0' + d));
        c.text(s, Font::Sans, 60, gw * d + gw / 2 + 1.5, gh / 2 + 2, hex(0x000000, 0.35));
        c.text(s, Font::Sans, 60, gw * d + gw / 2, gh / 2, hex(0xF6C04A), &outline, 4);
        c.text(s, Font::Sans, 60, gw * d + gw / 2, gh / 2, hex(0xF6C04A));  // fill over the outline's inner half
    }
}

void separator(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, c.w(), 0, hex(0xE8C26A, 0.0), hex(0xE8C26A, 0.9));
    cairo_rectangle(cr, 0, c.h() / 2.0 - 1.5, c.w() / 2.0, 3);
    cairo_fill(cr);
    c.linear(c.w() / 2.0, 0, c.w(), 0, hex(0xE8C26A, 0.9), hex(0xE8C26A, 0.0));
    cairo_rectangle(cr, c.w() / 2.0, c.h() / 2.0 - 1.5, c.w() / 2.0, 3);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, c.w() / 2.0, c.h() / 2.0);
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -3, -3, 6, 6);
    cairo_restore(cr);
    c.set(kGold);
    cairo_fill(cr);
}

// A square code-like pattern with the game's mark in the middle (the share page's badge).
void badge(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(0, 0, c.w(), c.h(), 12);
    c.set(hex(0xFFFFFF));
    cairo_fill(cr);
    const int n = 25;
    double cell = (c.w() - 24.0) / n;
    Rng rng(2024);
    auto finder = [&](int gx, int gy) {
        return (gx < 7 && gy < 7) || (gx >= n - 7 && gy < 7) || (gx < 7 && gy >= n - 7);
    };
    c.set(hex(0x1A1A1A));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (finder(x, y)) continue;
            if (std::abs(x - n / 2) < 4 && std::abs(y - n / 2) < 4) continue;
            if (rng.uniform() < 0.48) cairo_rectangle(cr, 12 + x * cell, 12 + y * cell, cell, cell);
        }
    cairo_fill(cr);
    for (auto [fx, fy] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
        cairo_rectangle(cr, 12 + fx * cell, 12 + fy * cell, 7 * cell, 7 * cell);
        cairo_rectangle(cr, 12 + (fx + 1) * cell, 12 + (fy + 1) * cell, 5 * cell, 5 * cell);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_rectangle(cr, 12 + (fx + 2) * cell, 12 + (fy + 2) * cell, 3 * cell, 3 * cell);
        cairo_fill(cr);
    }
    pieceFace(c, c.w() / 2.0, c.h() / 2.0, cell * 3.4, "帅", true);
}

void messagePanel(Canvas& c, const std::string& head, const std::string& body, const Lang& lang) {
    panel(c, 28);
    Font f = lang.zh ? Font::Kai : Font::Sans;
    title(c, head, lang.zh, 56, c.w() / 2.0, c.h() * 0.30, kGold);
    double size = c.fitSize(body, f, 38, c.w() - 80);
    c.text(body, f, size, c.w() / 2.0, c.h() * 0.58, hex(0xF6E7C6));
}

const Words kHeroRows[] = {
    {"zhanji", "总战绩", "Overall"},           {"ccml", "初出茅庐", "Novice"},
    {"dengtrs", "登堂入室", "Apprentice"},     {"luhuocq", "炉火纯青", "Adept"},
    {"chushenrh", "出神入化", "Expert"},       {"aoshiqx", "傲视群雄", "Master"},
    {"degnfzj", "登峰造极", "Grandmaster"},    {"tianrhy", "天人合一", "Legend"},
    {"shafdq", "杀法大全", "Killer Moves"},    {"lubiant", "路边摊残局", "Street Puzzles"},
    {"xiangqimp", "象棋名谱", "Famous Games"}, {"anqi", "暗棋", "Dark Chess"},
    {"renren", "双人对战", "Two Players"},
};
const Words kSetupLevels[] = {
    {"ccml", "初出茅庐", "Novice"}, {"dtrs", "登堂入室", "Apprentice"}, {"rhcq", "炉火纯青", "Adept"},
    {"csrh", "出神入化", "Expert"}, {"asqx", "傲视群雄", "Master"},     {"dfzj", "登峰造极", "Grandmaster"},
    {"trhy", "天人合一", "Legend"},
};
// Buttons the layout files use, by folder: {file, Chinese, English}.
const Words kStartButtons[] = {
    {"btn_pve", "人机对战", "vs Computer"},
    {"btn_pvp", "双人对战", "Two Players"},
    {"btn_challenge", "残局挑战", "Endgames"},
    {"btn_dark", "暗棋", "Dark Chess"},
    {"btn_rank", "战绩", "Records"},
    {"btn_help", "玩法", "How to Play"},
    {"btn_share", "分享", "Share"},
    {"btn_feedback", "反馈", "Feedback"},
};
const Words kPlayButtons[] = {
    {"btn_hint", "提示", "Hint"},   {"btn_undo", "悔棋", "Undo"},   {"btn_menu", "菜单", "Menu"},
    {"btn_new", "新局", "New"},     {"btn_back", "返回", "Back"},   {"btn_share", "分享", "Share"},
    {"btn_sound", "声音", "Sound"}, {"btn_setup", "设置", "Setup"}, {"btn_swap", "换边", "Swap"},
};
const Words kPanelButtons[] = {
    {"btn_home", "主菜单", "Home"},        {"btn_again", "再来一局", "Play Again"},
    {"btn_next", "下一关", "Next"},        {"btn_share", "炫耀一下", "Share"},
    {"btn_close", "关闭", "Close"},        {"btn_continue", "继续游戏", "Continue"},
    {"btn_newgame", "新游戏", "New Game"}, {"btn_accept", "认输", "Resign"},
    {"btn_undo", "悔棋", "Undo"},
};

}  // namespace

void addPanelPictures(std::vector<Picture>& out) {
    // Result panel
    addLocalized(out, "gameover/highlevel.png", 280, 96, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("挑战更高级", "Next Level"), hex(0xD0622A), ButtonState::Normal,
                    l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "gameover/win.png", 520, 160, [](Canvas& c, const Lang& l) {
        title(c, l.pick("胜 利", "YOU WIN"), l.zh, 110, c.w() / 2.0, c.h() / 2.0, kGold);
    });
    addLocalized(out, "gameover/lose.png", 520, 160, [](Canvas& c, const Lang& l) {
        title(c, l.pick("失 败", "YOU LOSE"), l.zh, 110, c.w() / 2.0, c.h() / 2.0, hex(0xB8B8C8));
    });
    // Two-player games name the winning colour.
    addLocalized(out, "gameover/redwin.png", 520, 160, [](Canvas& c, const Lang& l) {
        title(c, l.pick("红方胜", "Red wins"), l.zh, 110, c.w() / 2.0, c.h() / 2.0, hex(0xE8503A));
    });
    addLocalized(out, "gameover/blackwin.png", 520, 160, [](Canvas& c, const Lang& l) {
        title(c, l.pick("黑方胜", "Black wins"), l.zh, 110, c.w() / 2.0, c.h() / 2.0, hex(0xE8D8B0));
    });
    addLocalized(out, "gameover/draw.png", 520, 160, [](Canvas& c, const Lang& l) {
        title(c, l.pick("和 棋", "DRAW"), l.zh, 110, c.w() / 2.0, c.h() / 2.0, hex(0xE8D8B0));
    });
    out.push_back({"ads.png", 110, 110, [](Canvas& c) { roundIcon(c, kJade, bubbleEmblem); }});
    out.push_back({"reputation2.png", 110, 110, [](Canvas& c) { roundIcon(c, hex(0xC8322A), starEmblem); }});

    // Setup panel
    addLocalized(out, "setup/ai.png", 220, 80, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("电脑", "Computer"), kBlue, ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "setup/player.png", 220, 80, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("玩家", "Player"), hex(0xC8322A), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    for (const auto& w : kSetupLevels)
        addLocalized(out, std::string("setup/sellevel/") + w.file + ".png", 260, 80,
                     [w](Canvas& c, const Lang& l) { wordButton(c, w, l, hex(0x8A5A2B)); });
    out.push_back({"setup/sellevel/sel.png", 64, 64, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.circle(32, 32, 26);
                       c.shadow(0, 1, 3, 0.35);
                       c.linear(0, 6, 0, 58, hex(0xF6D27A), hex(0xC08A2A));
                       cairo_fill(cr);
                       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                       cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                       c.set(hex(0xFFFFFF));
                       cairo_set_line_width(cr, 7);
                       cairo_move_to(cr, 19, 33);
                       cairo_line_to(cr, 28, 42);
                       cairo_line_to(cr, 45, 23);
                       cairo_stroke(cr);
                   }});

    // In-game menu
    struct Side {
        const char* file;
        bool red, selected;
    } sides[] = {
        {"selred", true, true}, {"unselred", true, false}, {"selblk", false, true}, {"unselblk", false, false}};
    for (const auto& s : sides)
        addLocalized(out, std::string("menu/") + s.file + ".png", 220, 80, [s](Canvas& c, const Lang& l) {
            sideChip(c, l, s.red, s.selected, s.red ? "红方" : "黑方", s.red ? "Red" : "Black");
        });
    out.push_back({"menu/left.png", 90, 90, [](Canvas& c) { arrow(c, true); }});
    out.push_back({"menu/right.png", 90, 90, [](Canvas& c) { arrow(c, false); }});
    out.push_back({"menu/on.png", 120, 64, [](Canvas& c) { toggle(c, true); }});
    out.push_back({"menu/off.png", 120, 64, [](Canvas& c) { toggle(c, false); }});
    out.push_back({"menu/baidu.png", 220, 220, badge});

    // Statistics
    for (const auto& w : kHeroRows)
        addLocalized(out, std::string("herorank/") + w.file + ".png", 260, 72, [w](Canvas& c, const Lang& l) {
            title(c, l.pick(w.zh, w.en), l.zh, l.zh ? 50 : 40, c.w() / 2.0, c.h() / 2.0, kGold);
        });
    out.push_back({"herorank/number.png", 420, 65, numberFont});
    out.push_back({"herorank/tiao.png", 610, 10, separator});

    // Draw offer and the accept/undo panel
    addLocalized(out, "playui/ok.png", 200, 80, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("确定", "OK"), hex(0xC8322A), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "playui/cancel.png", 200, 80, [](Canvas& c, const Lang& l) {
        labelButton(c, l.pick("取消", "Cancel"), hex(0x6A6A6A), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
    addLocalized(out, "playui/drawchess.png", 560, 340, [](Canvas& c, const Lang& l) {
        messagePanel(c, l.pick("局面重复", "Repeated Position"), l.pick("是否同意和棋？", "Agree to a draw?"), l);
    });

    // Rating dialog. The fallback dialog names its language in the file name; the layout files
    // use the same pictures under plain names that the language's search path resolves.
    for (bool zh : {true, false}) {
        Lang l{zh};
        std::string sfx = zh ? "_zh.png" : "_en.png";
        std::string dir = zh ? "PublicRes/zh/reputation/" : "PublicRes/en/reputation/";
        auto both = [&](const std::string& name, const char* plain, int w, int h, std::function<void(Canvas&)> draw) {
            out.push_back({"reputation/" + name + sfx, w, h, draw});
            if (plain) out.push_back({dir + plain, w, h, draw});
        };
        both("pass_barrier_reputation_bg", "rate_bg.png", 600, 440, [l](Canvas& c) {
            messagePanel(c, l.pick("喜欢这个游戏吗？", "Enjoying the game?"),
                         l.pick("给我们一个好评吧！", "Please rate it in the store!"), l);
        });
        both("pass_barrier_reputation_yes", "rate_yes.png", 260, 88, [l](Canvas& c) {
            labelButton(c, l.pick("去评价", "Rate Now"), hex(0xC8322A), ButtonState::Normal,
                        l.zh ? Font::Kai : Font::Sans);
        });
        both("pass_barrier_reputation_yes2", nullptr, 260, 88, [l](Canvas& c) {
            labelButton(c, l.pick("再去看看", "Open Store"), hex(0xC8322A), ButtonState::Normal,
                        l.zh ? Font::Kai : Font::Sans);
        });
        both("pass_barrier_reputation_no", "rate_no.png", 260, 88, [l](Canvas& c) {
            labelButton(c, l.pick("以后再说", "Later"), hex(0x6A6A6A), ButtonState::Normal,
                        l.zh ? Font::Kai : Font::Sans);
        });
    }

    // Generic pieces for the layout files: buttons with words, panels, a close button.
    for (const auto& w : kStartButtons)
        addLocalized(out, std::string("startui/") + w.file + ".png", 360, 104,
                     [w](Canvas& c, const Lang& l) { wordButton(c, w, l, hex(0xB8452A)); });
    for (const auto& w : kPlayButtons)
        addLocalized(out, std::string("playui/") + w.file + ".png", 150, 72,
                     [w](Canvas& c, const Lang& l) { wordButton(c, w, l, hex(0x8A5A2B)); });
    for (const auto& w : kPanelButtons)
        addLocalized(out, std::string("common/") + w.file + ".png", 240, 84,
                     [w](Canvas& c, const Lang& l) { wordButton(c, w, l, hex(0xB8452A)); });
    out.push_back({"common/panel.png", 600, 760, [](Canvas& c) { panel(c, 36); }});
    out.push_back({"common/panel_small.png", 560, 360, [](Canvas& c) { panel(c, 28); }});
    out.push_back({"common/close.png", 72, 72, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.circle(36, 36, 30);
                       c.shadow(0, 2, 3, 0.4);
                       c.linear(0, 6, 0, 66, hex(0xE0584A), hex(0xA0221A));
                       cairo_fill_preserve(cr);
                       c.set(kGold);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                       c.set(hex(0xFFFFFF));
                       cairo_set_line_width(cr, 6);
                       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                       cairo_move_to(cr, 24, 24);
                       cairo_line_to(cr, 48, 48);
                       cairo_move_to(cr, 48, 24);
                       cairo_line_to(cr, 24, 48);
                       cairo_stroke(cr);
                   }});
    out.push_back({"common/dim.png", 16, 16, [](Canvas& c) { c.fill(hex(0x0A0A0A, 0.63)); }});
    // A button face without words, for layouts that put a title on it.
    out.push_back(
        {"common/btn_blank.png", 240, 84, [](Canvas& c) { button(c, hex(0xB8452A), ButtonState::Normal, 27); }});
    // Slider: groove, filled part, knob.
    out.push_back({"common/slider_bar.png", 740, 14, [](Canvas& c) {
                       c.roundRect(1, 1, c.w() - 2, c.h() - 2, 6);
                       c.set(hex(0x1A0A05, 0.7));
                       cairo_fill_preserve(c.cr());
                       c.set(hex(0xE8C26A, 0.5));
                       cairo_set_line_width(c.cr(), 1.5);
                       cairo_stroke(c.cr());
                   }});
    out.push_back({"common/slider_progress.png", 740, 14, [](Canvas& c) {
                       c.roundRect(1, 1, c.w() - 2, c.h() - 2, 6);
                       c.linear(0, 0, 0, c.h(), hex(0xF6D27A), hex(0xB8862F));
                       cairo_fill(c.cr());
                   }});
    out.push_back({"common/slider_ball.png", 40, 40, [](Canvas& c) {
                       c.circle(20, 20, 16);
                       c.shadow(0, 1, 2, 0.4);
                       c.radial(15, 14, 1, 18, hex(0xFFF6D0), hex(0xC8922F));
                       cairo_fill_preserve(c.cr());
                       c.set(hex(0x7A4A12));
                       cairo_set_line_width(c.cr(), 1.5);
                       cairo_stroke(c.cr());
                   }});
    // More games: a pill with a grid of little tiles (no words, it sits under both languages).
    out.push_back({"startui/btn_more.png", 200, 72, [](Canvas& c) {
                       button(c, kJade, ButtonState::Normal, 28);
                       const uint32_t colors[] = {0xE8483A, 0xF2B233, 0x2F8FD8, 0xFFFFFF};
                       for (int i = 0; i < 4; ++i) {
                           double x = c.w() / 2.0 - 24 + (i % 2) * 26, y = c.h() / 2.0 - 26 + (i / 2) * 26;
                           c.roundRect(x, y, 22, 22, 5);
                           c.set(hex(colors[i]));
                           cairo_fill(c.cr());
                       }
                   }});
}

}  // namespace assetgen
