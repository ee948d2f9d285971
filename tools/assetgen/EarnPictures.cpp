// The reward pages' pictures: the earn-gold, share, follow-account and gift-code pages, their
// notices and input box, and the start menu's earn-gold button.
#include <cmath>
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

Font fontOf(const Lang& l) { return l.zh ? Font::Kai : Font::Sans; }

// A gold coin centred at (cx, cy).
void coin(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.circle(cx, cy, r);
    c.radial(cx - r * 0.3, cy - r * 0.4, 1, r * 1.2, hex(0xFFF0A0), hex(0xD0901E));
    cairo_fill_preserve(cr);
    c.set(hex(0x8A5A12));
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
    c.circle(cx, cy, r * 0.72);
    c.set(hex(0xA8701A, 0.8));
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
    c.text("¥", Font::Sans, r * 0.9, cx, cy, hex(0x8A5A12));
}

// The start menu's earn-gold button: a big coin with a green plus badge.
void earnIcon(Canvas& c) {
    double w = c.w(), h = c.h();
    c.circle(w / 2, h / 2 + 2, w * 0.36);
    c.shadow(0, 3, 4, 0.35);
    coin(c, w * 0.46, h * 0.50, w * 0.34);
    cairo_t* cr = c.cr();
    double bx = w * 0.76, by = h * 0.26, br = w * 0.16;
    c.circle(bx, by, br);
    c.linear(0, by - br, 0, by + br, hex(0x5FD08A), hex(0x1F8A4C));
    cairo_fill_preserve(cr);
    c.set(hex(0xFFFFFF));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, br * 0.36);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, bx - br * 0.5, by);
    cairo_line_to(cr, bx + br * 0.5, by);
    cairo_move_to(cr, bx, by - br * 0.5);
    cairo_line_to(cr, bx, by + br * 0.5);
    cairo_stroke(cr);
}

// An entry of the earn-gold page: an icon, the entry's name and what it pays.
void entry(Canvas& c, const std::string& name, const std::string& reward, const Rgba& tint,
           const std::function<void(Canvas&, double, double, double)>& glyph, const Lang& l) {
    cairo_t* cr = c.cr();
    c.roundRect(6, 6, c.w() - 12, c.h() - 12, 24);
    c.shadow(0, 3, 4, 0.35);
    c.linear(0, 6, 0, c.h() - 6, hex(0x7A3A24), hex(0x4A1F14));
    cairo_fill_preserve(cr);
    c.set(kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double r = c.h() * 0.32, ix = 24 + r, iy = c.h() / 2.0;
    c.circle(ix, iy, r);
    c.linear(0, iy - r, 0, iy + r, lighter(tint, 0.25), darker(tint, 0.2));
    cairo_fill(cr);
    glyph(c, ix, iy, r);
    Font f = fontOf(l);
    double left = ix + r + 20, room = c.w() - left - 110;
    double size = c.fitSize(name, f, c.h() * 0.30, room);
    double nameW = c.textWidth(name, f, size);
    c.text(name, f, size, left + nameW / 2, c.h() * 0.36, hex(0xFFF3C0));
    double small = c.fitSize(reward, Font::Sans, c.h() * 0.2, room);
    double rewardW = c.textWidth(reward, Font::Sans, small);
    c.text(reward, Font::Sans, small, left + rewardW / 2, c.h() * 0.70, kGold);
}

void shareGlyph(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFFFFF));
    const double pts[3][2] = {{-0.4, 0.0}, {0.35, -0.38}, {0.35, 0.38}};
    cairo_set_line_width(cr, r * 0.12);
    cairo_move_to(cr, cx + pts[1][0] * r, cy + pts[1][1] * r);
    cairo_line_to(cr, cx + pts[0][0] * r, cy + pts[0][1] * r);
    cairo_line_to(cr, cx + pts[2][0] * r, cy + pts[2][1] * r);
    cairo_stroke(cr);
    for (const auto& p : pts) {
        c.circle(cx + p[0] * r, cy + p[1] * r, r * 0.17);
        cairo_fill(cr);
    }
}

void personGlyph(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFFFFF));
    c.circle(cx, cy - r * 0.25, r * 0.24);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.42);
    cairo_scale(cr, 1.0, 0.6);
    c.circle(0, 0, r * 0.45);
    cairo_restore(cr);
    cairo_fill(cr);
}

void friendsGlyph(Canvas& c, double cx, double cy, double r) {
    personGlyph(c, cx - r * 0.28, cy, r * 0.8);
    personGlyph(c, cx + r * 0.28, cy, r * 0.8);
}

void dialGlyph(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r * 0.7, a0, a1);
        cairo_close_path(cr);
        c.set(i % 2 ? hex(0xFFFFFF) : hex(0xFFE27A));
        cairo_fill(cr);
    }
}

// A platform button: a round badge with the platform's initial and its name.
void platformButton(Canvas& c, const std::string& name, const std::string& mark, const Rgba& base, const Lang& l) {
    button(c, base, ButtonState::Normal, c.h() * 0.32);
    double r = c.h() * 0.30, cx = 18 + r, cy = c.h() / 2.0;
    c.circle(cx, cy, r);
    c.set(hex(0xFFFFFF, 0.9));
    cairo_fill(c.cr());
    c.text(mark, Font::Sans, r * 1.0, cx, cy, darker(base, 0.2));
    Font f = fontOf(l);
    double room = c.w() - cx - r - 30;
    double size = c.fitSize(name, f, c.h() * 0.36, room);
    Rgba outline = darker(base, 0.45);
    c.text(name, f, size, cx + r + 12 + room / 2, cy, hex(0xFFFFFF), &outline, 3);
}

// Text drawn alone on a transparent picture (labels, hints, notices).
void words(Canvas& c, const std::string& text, double size, const Rgba& fill, const Lang& l) {
    Font f = fontOf(l);
    Rgba outline = hex(0x2E130C);
    c.text(text, f, c.fitSize(text, f, size, c.w() - 20), c.w() / 2.0, c.h() / 2.0, fill, &outline, 3);
}

// Two lines of text on a transparent picture.
void twoLines(Canvas& c, const std::string& a, const std::string& b, const Lang& l) {
    Font f = fontOf(l);
    c.text(a, f, c.fitSize(a, f, c.h() * 0.26, c.w() - 20), c.w() / 2.0, c.h() * 0.3, hex(0xFFF3C0));
    c.text(b, f, c.fitSize(b, f, c.h() * 0.22, c.w() - 20), c.w() / 2.0, c.h() * 0.72, hex(0xF6E7C6));
}

}  // namespace

void addEarnPictures(std::vector<Picture>& out) {
    out.push_back({"startui/gaincoin.png", 110, 110, earnIcon});
    out.push_back({"earn/page_bg.png", 640, 1040, [](Canvas& c) { panel(c, 32); }});
    out.push_back({"earn/notice_bg.png", 580, 380, [](Canvas& c) { panel(c, 26); }});
    out.push_back({"earn/coin.png", 64, 64, [](Canvas& c) { coin(c, 32, 32, 28); }});
    out.push_back({"earn/check.png", 72, 72, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.circle(36, 36, 30);
                       c.set(hex(0x2FA56B));
                       cairo_fill(cr);
                       c.set(hex(0xFFFFFF));
                       cairo_set_line_width(cr, 8);
                       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                       cairo_move_to(cr, 20, 37);
                       cairo_line_to(cr, 32, 49);
                       cairo_line_to(cr, 53, 24);
                       cairo_stroke(cr);
                   }});
    out.push_back({"earn/field_bg.png", 480, 84, [](Canvas& c) {
                       cairo_t* cr = c.cr();
                       c.roundRect(4, 4, c.w() - 8, c.h() - 8, 16);
                       c.set(kIvory);
                       cairo_fill_preserve(cr);
                       c.set(kGoldDark);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                   }});

    struct Ribbon {
        const char* file;
        const char* zh;
        const char* en;
    } ribbons[] = {{"earn/title_gaincoin.png", "赚金币", "Earn Gold"},
                   {"earn/title_share.png", "分享有礼", "Share & Earn"},
                   {"earn/title_gift.png", "礼包兑换", "Gift Code"},
                   {"earn/title_rename.png", "设置昵称", "Your Name"},
                   {"earn/title_referee.png", "填写推荐人", "Who Invited You"}};
    for (const Ribbon& r : ribbons)
        addLocalized(out, r.file, 440, 96, [r](Canvas& c, const Lang& l) { ribbonTitle(c, l.pick(r.zh, r.en), l.zh); });

    using Glyph = void (*)(Canvas&, double, double, double);
    struct Entry {
        const char* file;
        const char* zh;
        const char* en;
        const char* zhReward;
        const char* enReward;
        uint32_t tint;
        Glyph glyph;
    } entries[] = {
        {"earn/entry_share.png", "分享给好友", "Share with friends", "每个平台每天最多300金币",
         "Up to 300 gold a day each", 0x2F6FB3, shareGlyph},
        {"earn/entry_rate.png", "给我们好评", "Rate the game", "奖励500金币", "500 gold", 0xF2A533, starEmblem},
        {"earn/entry_name.png", "设置昵称", "Choose your name", "奖励100金币", "100 gold", 0x2F7D6B, personGlyph},
        {"earn/entry_referee.png", "填写推荐人", "Name who invited you", "奖励150金币", "150 gold", 0x8A4BB3,
         friendsGlyph},
        {"earn/entry_coingames.png", "金币游戏", "Coin games", "转盘和老虎机", "Lucky dial and slots", 0xC8322A,
         dialGlyph}};
    for (const Entry& e : entries)
        addLocalized(out, e.file, 560, 120, [e](Canvas& c, const Lang& l) {
            entry(c, l.pick(e.zh, e.en), l.pick(e.zhReward, e.enReward), hex(e.tint), e.glyph, l);
        });

    struct Platform {
        const char* zh;
        const char* en;
        const char* mark;
        uint32_t color;
    } platforms[] = {{"微信好友", "WeChat", "W", 0x2FA56B},
                     {"QQ好友", "QQ", "Q", 0x2F6FB3},
                     {"朋友圈", "Moments", "M", 0x3F8A4C},
                     {"QQ空间", "Qzone", "Z", 0xE8A23A},
                     {"新浪微博", "Weibo", "B", 0xD8402A}};
    for (int i = 0; i < 5; ++i) {
        const Platform p = platforms[i];
        addLocalized(out, "earn/platform_" + std::to_string(i) + ".png", 260, 96,
                     [p](Canvas& c, const Lang& l) { platformButton(c, l.pick(p.zh, p.en), p.mark, hex(p.color), l); });
    }

    addWordButtons(out, {{"earn/btn_gain.png", 360, 100, "领取金币", "Collect Gold", 0xF2A533},
                         {"earn/btn_copy.png", 300, 96, "复制公众号", "Copy Account Name", 0x2FA56B},
                         {"earn/btn_return.png", 300, 96, "返回", "Back", 0x6A6A6A},
                         {"earn/btn_redeem.png", 360, 100, "兑换", "Redeem", 0xC8322A},
                         {"earn/btn_ok.png", 220, 84, "确定", "OK", 0xC8322A},
                         {"earn/btn_confirm.png", 200, 84, "确定", "OK", 0xC8322A},
                         {"earn/btn_cancel.png", 200, 84, "取消", "Cancel", 0x6A6A6A}});

    struct Text {
        const char* file;
        int w, h;
        const char* zh;
        const char* en;
    } labels[] = {{"earn/label_number.png", 260, 56, "我的ID", "My number"},
                  {"earn/label_shares.png", 260, 56, "分享次数", "Shares"},
                  {"earn/label_unclaimed.png", 260, 56, "待领金币", "Gold to collect"},
                  {"earn/gift_hint.png", 560, 56, "输入礼包码，兑换金币", "Enter a gift code for gold"}};
    for (const Text& t : labels)
        addLocalized(out, t.file, t.w, t.h,
                     [t](Canvas& c, const Lang& l) { words(c, l.pick(t.zh, t.en), c.h() * 0.6, kIvory, l); });

    addLocalized(out, "earn/share_rules.png", 560, 100, [](Canvas& c, const Lang& l) {
        twoLines(c, l.pick("分享到好友：300金币，朋友圈/空间/微博：50金币", "Friends: 300 gold; public posts: 50 gold"),
                 l.pick("好友每通过你的ID加入再得300金币", "300 more for each friend who names your number"), l);
    });
    struct Notice {
        const char* file;
        const char* zh;
        const char* en;
    } notices[] = {{"earn/notice_gift_empty.png", "请输入礼包码", "Please enter a gift code"},
                   {"earn/notice_gift_failed.png", "兑换失败，请稍后再试", "Could not redeem, try again later"},
                   {"earn/notice_name_saved.png", "昵称已保存，获得100金币", "Name saved: 100 gold"},
                   {"earn/notice_referee_saved.png", "推荐人已填写，获得150金币", "Thanks! 150 gold"},
                   {"earn/notice_referee_set.png", "你已经填写过推荐人", "You already named someone"},
                   {"earn/notice_refused.png", "服务器未接受，请检查后重试", "Not accepted, please check and retry"}};
    for (const Notice& n : notices)
        addLocalized(out, n.file, 520, 120,
                     [n](Canvas& c, const Lang& l) { words(c, l.pick(n.zh, n.en), 40, hex(0xFFFFFF), l); });
}

}  // namespace assetgen
