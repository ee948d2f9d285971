// Guide pages: how each piece moves, the first-game walk-through and the casual games' modes.
// Full-screen JPEG pages, one set per language.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

struct Spot {
    int col, row;
};

// A page: paper background, title, a board diagram (optional) and up to four lines of text.
struct Page {
    const char* zhTitle;
    const char* enTitle;
    std::vector<const char*> zhLines;
    std::vector<const char*> enLines;
    // Diagram: pieces {col, row, code} and marked target points on a 9 x 10 board section.
    struct Man {
        int col, row, code;
    };
    std::vector<Man> men;
    std::vector<Spot> marks;
    int fromRow = 0, toRow = 9;  // rows of the board shown
    bool blocks = false;         // without a board: blocks (casual games) rather than pieces
};

const char* glyphOf(int code) {
    static const char* red[] = {"帅", "仕", "相", "马", "车", "炮", "兵"};
    static const char* black[] = {"将", "士", "象", "马", "车", "炮", "卒"};
    return code < 16 ? red[code - 8] : black[code - 16];
}

void diagram(Canvas& c, const Page& p, double top, double height) {
    cairo_t* cr = c.cr();
    int rows = p.toRow - p.fromRow + 1;
    double step = std::min((c.w() - 120.0) / 8.0, (height - 60.0) / (rows - 1));
    double left = (c.w() - 8 * step) / 2.0, y0 = top + (height - (rows - 1) * step) / 2.0;
    auto px = [&](int col) { return left + col * step; };
    auto py = [&](int row) { return y0 + (row - p.fromRow) * step; };
    c.roundRect(left - step * 0.6, y0 - step * 0.6, 8 * step + step * 1.2, (rows - 1) * step + step * 1.2, 14);
    c.shadow(0, 4, 6, 0.35);
    cairo_clip_preserve(cr);
    c.wood(left - step * 0.6, y0 - step * 0.6, 8 * step + step * 1.2, (rows - 1) * step + step * 1.2, kWood, 77);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    c.set(hex(0x4A2A12, 0.9));
    cairo_set_line_width(cr, 2);
    for (int r = p.fromRow; r <= p.toRow; ++r) {
        cairo_move_to(cr, px(0), py(r));
        cairo_line_to(cr, px(8), py(r));
    }
    for (int col = 0; col < 9; ++col) {
        for (int r = p.fromRow; r < p.toRow; ++r) {
            if (r == 4 && col != 0 && col != 8) continue;  // the river
            cairo_move_to(cr, px(col), py(r));
            cairo_line_to(cr, px(col), py(r + 1));
        }
    }
    for (int pt : {0, 7}) {
        if (pt < p.fromRow || pt + 2 > p.toRow) continue;
        cairo_move_to(cr, px(3), py(pt));
        cairo_line_to(cr, px(5), py(pt + 2));
        cairo_move_to(cr, px(5), py(pt));
        cairo_line_to(cr, px(3), py(pt + 2));
    }
    cairo_stroke(cr);
    if (p.fromRow <= 4 && p.toRow >= 5) {
        double ry = (py(4) + py(5)) / 2;
        c.text("楚 河", Font::Kai, step * 0.55, px(2), ry, hex(0x5A3417, 0.8));
        c.text("汉 界", Font::Kai, step * 0.55, px(6), ry, hex(0x5A3417, 0.8));
    }
    for (const auto& m : p.men) pieceFace(c, px(m.col), py(m.row), step * 0.42, glyphOf(m.code), m.code < 16);
    // Target points; on an occupied point (a capture) a ring around the piece instead.
    for (const auto& m : p.marks) {
        bool occupied = false;
        for (const auto& man : p.men) occupied |= man.col == m.col && man.row == m.row;
        c.circle(px(m.col), py(m.row), occupied ? step * 0.47 : step * 0.16);
        if (occupied) {
            c.set(hex(0x2F9D5B, 0.95));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            continue;
        }
        c.set(hex(0x2F9D5B, 0.9));
        cairo_fill_preserve(cr);
        c.set(hex(0xFFFFFF, 0.9));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// For pages without a board: a still life of pieces, or of coloured blocks for the casual games.
void decoration(Canvas& c, bool blocks) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = 560;
    if (!blocks) {
        pieceFace(c, cx - 120, cy + 40, 90, "炮", true);
        pieceFace(c, cx + 120, cy - 40, 90, "马", false);
        return;
    }
    const uint32_t colors[] = {0xE8483A, 0xF2B233, 0x3FA56B, 0x2F6FB3, 0x8A4FC0};
    Rng rng(55);
    const double cell = 78;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 5; ++col) {
            if (r < 2 && rng.uniform() < 0.4) continue;
            double x = cx + (col - 2.5) * cell, y = cy + (r - 2) * cell;
            Rgba base = hex(colors[(r * 5 + col * 3) % 5]);
            c.roundRect(x + 3, y + 3, cell - 6, cell - 6, 12);
            c.linear(0, y, 0, y + cell, lighter(base, 0.25), darker(base, 0.15));
            cairo_fill(cr);
        }
}

// count 0: no page dots; the casual games' guide (CGuideUI) draws its own along the bottom.
void page(Canvas& c, const Page& p, const Lang& lang, int number, int count) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0xF5EBD6), hex(0xE3CFA8));
    cairo_paint(cr);
    c.grain(0.05, 300 + number);
    // Title band
    c.roundRect(40, 70, c.w() - 80, 120, 24);
    c.shadow(0, 3, 5, 0.3);
    c.linear(0, 70, 0, 190, hex(0x8A2A1A), hex(0x5A170E));
    cairo_fill(cr);
    Font f = lang.zh ? Font::Kai : Font::Sans;
    const char* t = lang.pick(p.zhTitle, p.enTitle);
    double size = c.fitSize(t, f, 64, c.w() - 140);
    Rgba outline = hex(0x3A0A05);
    c.text(t, f, size, c.w() / 2.0, 130, kGold, &outline, 3);
    double textTop = 960;
    if (!p.men.empty() || !p.marks.empty()) diagram(c, p, 230, 700);
    else decoration(c, p.blocks);
    const auto& lines = lang.zh ? p.zhLines : p.enLines;
    double s = lang.zh ? 40 : 36;  // one size for the whole text, the widest line decides
    for (const char* line : lines) s = std::min(s, c.fitSize(line, f, s, c.w() - 100));
    double y = textTop + 20;
    for (const char* line : lines) {
        c.text(line, f, s, c.w() / 2.0, y, hex(0x3A2414));
        y += 62;
    }
    // Page dots
    for (int i = 1; i <= count; ++i) {
        c.circle(c.w() / 2.0 + (i - (count + 1) / 2.0) * 30, c.h() - 60, i == number ? 9 : 6);
        c.set(i == number ? hex(0x8A2A1A) : hex(0x8A2A1A, 0.35));
        cairo_fill(cr);
    }
}

std::vector<Page> rulePages() {
    return {
        {"中国象棋",
         "Xiangqi",
         {"红黑双方轮流走棋，红方先行", "将死对方的将（帅）即获胜"},
         {"Red and Black move in turn, Red first.", "Checkmate the enemy general to win."},
         {{4, 0, 16}, {4, 9, 8}, {0, 9, 12}, {8, 0, 20}},
         {}},
        {"帅 / 将",
         "General",
         {"只能在九宫内行走", "每次沿直线走一步"},
         {"Stays inside the palace.", "Moves one point up, down or sideways."},
         {{4, 8, 8}},
         {{4, 7}, {3, 8}, {5, 8}, {4, 9}},
         5,
         9},
        {"仕 / 士",
         "Advisor",
         {"只能在九宫内行走", "每次斜走一步"},
         {"Stays inside the palace.", "Moves one point diagonally."},
         {{4, 8, 9}},
         {{3, 7}, {5, 7}, {3, 9}, {5, 9}},
         5,
         9},
        {"相 / 象",
         "Elephant",
         {"斜走两步（田字），不能过河", "田字中心有子时不能走（塞象眼）"},
         {"Moves two points diagonally;", "it cannot cross the river or jump."},
         {{4, 7, 10}},
         {{2, 5}, {6, 5}, {2, 9}, {6, 9}},
         4,
         9},
        {"马",
         "Horse",
         {"先直走一步再斜走一步（日字）", "紧邻有子时不能向那边走（蹩马腿）"},
         {"One point straight, then one diagonally.", "A piece next to it blocks that way."},
         {{4, 5, 11}},
         {{3, 3}, {5, 3}, {2, 4}, {6, 4}, {2, 6}, {6, 6}, {3, 7}, {5, 7}},
         2,
         8},
        {"车",
         "Chariot",
         {"横竖直走，步数不限", "不能越过其他棋子"},
         {"Moves any distance along a line,", "but never jumps over a piece."},
         {{2, 6, 12}, {2, 3, 21}},
         {{2, 4},
          {2, 5},
          {2, 7},
          {2, 8},
          {2, 9},
          {0, 6},
          {1, 6},
          {3, 6},
          {4, 6},
          {5, 6},
          {6, 6},
          {7, 6},
          {8, 6},
          {2, 3}},
         2,
         9},
        {"炮",
         "Cannon",
         {"走法同车", "吃子时必须隔一个棋子（炮架）"},
         {"Moves like the chariot;", "captures by jumping exactly one piece."},
         {{4, 8, 13}, {4, 5, 14}, {4, 2, 20}},
         {{4, 2}, {3, 8}, {2, 8}, {5, 8}, {6, 8}, {4, 7}, {4, 6}},
         1,
         9},
        {"兵 / 卒",
         "Soldier",
         {"过河前只能向前走一步", "过河后也可横走，但不能后退"},
         {"Moves one point forward;", "after the river it may also go sideways."},
         {{2, 6, 14}, {6, 3, 14}},
         {{2, 5}, {6, 2}, {5, 3}, {7, 3}},
         1,
         7},
    };
}

std::vector<Page> firstGamePages() {
    return {
        {"选择棋子",
         "Pick a Piece",
         {"点击自己的棋子，棋子会被拿起"},
         {"Tap one of your pieces to pick it up."},
         {{1, 7, 13}, {4, 9, 8}},
         {},
         5,
         9},
        {"走到目标",
         "Make the Move",
         {"再点击要去的位置，棋子就会走过去"},
         {"Tap the point it should go to."},
         {{4, 7, 13}, {4, 9, 8}},
         {{4, 7}},
         5,
         9},
        {"提示与悔棋",
         "Hint and Undo",
         {"不知道怎么走时可以使用提示", "走错了可以悔棋，祝你好运！"},
         {"Stuck? Ask for a hint.", "Made a mistake? Undo it. Good luck!"},
         {},
         {}},
    };
}

std::vector<Page> darkChessPages() {
    return {
        {"暗棋",
         "Dark Chess",
         {"棋子全部背面朝上，每步翻开一子或走一子", "先翻出的颜色就是你的颜色"},
         {"All pieces start face down: turn one over or move one.", "The first piece you turn gives your colour."},
         {},
         {}},
        {"吃子",
         "Captures",
         {"帅仕相车马依次大吃小，只能吃相邻的子", "兵卒只吃兵卒和帅将，帅将不能吃兵卒"},
         {"King, advisor, elephant, chariot, horse: higher takes",
          "lower next to it, but a king cannot take a soldier;", "soldiers take soldiers and kings only."},
         {},
         {}},
        {"炮",
         "Cannon",
         {"炮隔一个棋子吃子，距离不限"},
         {"The cannon captures over exactly one piece,", "at any distance."},
         {},
         {}},
        {"胜负与和棋",
         "Winning and Drawing",
         {"吃光对方的棋子就赢了", "轮到一方时不能走、不能吃也不能翻，这一方输", "同一局面出现五次，或连续80步",
          "没有吃子也没有翻子，和棋"},
         {"Take every enemy piece to win. A side that cannot", "move, capture or turn over on its turn loses.",
          "Draw: the same position five times, or 80 actions", "in a row with no capture and no turn-over."},
         {},
         {}},
    };
}

struct ModeGuide {
    const char* folder;
    const char* zhMode;
    const char* enMode;
    const char* zhRule;
    const char* enRule;
};
const ModeGuide kModes[] = {
    {"guide_standard", "标准模式", "Standard Mode", "把方块放进棋盘，填满一行或一列即可消除",
     "Place the blocks; a full row or column clears."},
    {"guide_clear", "消除模式", "Clear Mode", "消除棋盘上所有预置的方块即可过关",
     "Clear every block set on the board to pass."},
    {"guide_time", "限时模式", "Time Mode", "在时间用完之前得到尽可能多的分数",
     "Score as much as you can before time runs out."},
    {"guide_clean", "消灭星星", "Star Pop", "点击两颗以上相连的同色星星即可消除",
     "Tap two or more touching stars of one colour to pop them."},
};

}  // namespace

void addGuidePictures(std::vector<Picture>& out) {
    auto rules = rulePages();
    for (size_t i = 0; i < rules.size(); ++i)
        addLocalized(
            out, "newer/" + std::to_string(i + 1) + ".jpg", 720, 1280,
            [p = rules[i], i, n = rules.size()](Canvas& c, const Lang& l) { page(c, p, l, int(i + 1), int(n)); });
    auto first = firstGamePages();
    for (size_t i = 0; i < first.size(); ++i)
        addLocalized(
            out, "guide/" + std::to_string(i + 1) + ".jpg", 720, 1280,
            [p = first[i], i, n = first.size()](Canvas& c, const Lang& l) { page(c, p, l, int(i + 1), int(n)); });
    auto dark = darkChessPages();
    for (size_t i = 0; i < dark.size(); ++i)
        addLocalized(
            out, "playui/darkchess/help/" + std::to_string(i + 1) + ".jpg", 720, 1280,
            [p = dark[i], i, n = dark.size()](Canvas& c, const Lang& l) { page(c, p, l, int(i + 1), int(n)); });
    for (const auto& m : kModes) {
        Page one{m.zhMode, m.enMode, {m.zhRule}, {m.enRule}, {}, {}, 0, 9, true};
        Page two{m.zhMode,
                 m.enMode,
                 {"道具可以帮助你渡过难关", "得分越高，排名越靠前"},
                 {"Items help you out of a tight spot.", "Higher scores climb the ranking."},
                 {},
                 {},
                 0,
                 9,
                 true};
        addLocalized(out, std::string(m.folder) + "/1.jpg", 720, 1280,
                     [one](Canvas& c, const Lang& l) { page(c, one, l, 1, 0); });
        addLocalized(out, std::string(m.folder) + "/2.jpg", 720, 1280,
                     [two](Canvas& c, const Lang& l) { page(c, two, l, 2, 0); });
    }
}

}  // namespace assetgen
