// The hexagon puzzle and the colour squares: the cell break and cell add frames of the hexagon
// props, and the guide pages of both games and of block placing (night-sky pages like the
// hall's, with a diagram).
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

// The same cell colours as the casual games' pictures (1 to 7), for the diagrams.
const uint32_t kShapeColors[] = {0x6A6A7A, 0xE8483A, 0xF2A533, 0xF2D33A, 0x3FA56B, 0x2F8FD8, 0x8A4FC0, 0xE86AA8};

void hexagonPath(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 6; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 3;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A hexagon cell as the board draws it: colour 0 the empty cell, else a glossy coloured one.
void hexagonCell(Canvas& c, double cx, double cy, double r, int colour, double alpha = 1.0) {
    cairo_t* cr = c.cr();
    hexagonPath(cr, cx, cy, r);
    if (colour == 0) {
        c.set(hex(0xFFFFFF, 0.10 * alpha));
        cairo_fill_preserve(cr);
        c.set(hex(0xFFFFFF, 0.28 * alpha));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }
    const Rgba base = hex(kShapeColors[colour], alpha);
    c.linear(cx, cy - r, cx, cy + r, lighter(base, 0.25), darker(base, 0.15));
    cairo_fill_preserve(cr);
    c.set(darker(base, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    hexagonPath(cr, cx, cy, r * 0.55);
    c.set({1, 1, 1, 0.22 * alpha});
    cairo_fill(cr);
}

// Frame `i` of 5: the cell bursts into six shards that fly out and fade.
void breakFrame(Canvas& c, int i) {
    cairo_t* cr = c.cr();
    const double t = (i - 1) / 4.0, cx = c.w() / 2.0, cy = c.h() / 2.0, r = 26;
    for (int k = 0; k < 6; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 3 + M_PI / 6;
        const double d = 6 + t * 34;
        const double sx = cx + d * std::cos(a), sy = cy + d * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_rotate(cr, t * (k % 2 ? 1.4 : -1.4));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, r * std::cos(a - M_PI / 6), r * std::sin(a - M_PI / 6));
        cairo_line_to(cr, r * std::cos(a + M_PI / 6), r * std::sin(a + M_PI / 6));
        cairo_close_path(cr);
        const Rgba base = hex(kShapeColors[1 + k % 7], 1.0 - t * 0.85);
        c.set(base);
        cairo_fill_preserve(cr);
        c.set(hex(0xFFFFFF, 0.5 * (1.0 - t)));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    c.circle(cx, cy, 10 + t * 40);
    c.radial(cx, cy, 0, 10 + t * 40, hex(0xFFF6C0, 0.8 * (1 - t)), hex(0xFFF6C0, 0.0));
    cairo_fill(cr);
}

// Frame `i` of 5: a bright ring opens around the new cell with a few sparks.
void addFrame(Canvas& c, int i) {
    cairo_t* cr = c.cr();
    const double t = (i - 1) / 4.0, cx = c.w() / 2.0, cy = c.h() / 2.0;
    hexagonPath(cr, cx, cy, 20 + t * 34);
    c.set(hex(0xFFF6C0, 0.9 * (1 - t * 0.8)));
    cairo_set_line_width(cr, 6 - 4 * t);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4 + t * 0.6, d = 14 + t * 40;
        c.circle(cx + d * std::cos(a), cy + d * std::sin(a), 4 * (1 - t) + 1);
        c.set(hex(0xFFFFFF, 0.9 * (1 - t)));
        cairo_fill(cr);
    }
}

// A guide page: the hall's night sky, a title ribbon, a diagram and text lines, page dots.
void guidePage(Canvas& c, const Lang& l, const char* zhTitle, const char* enTitle, const std::vector<const char*>& zh,
               const std::vector<const char*>& en, int number, const std::function<void(Canvas&)>& diagram) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x1B1240), hex(0x3A2A7A));
    cairo_paint(cr);
    Rng rng(900 + number);
    for (int i = 0; i < 160; ++i) {
        c.circle(rng.range(0, c.w()), rng.range(0, c.h()), rng.range(0.5, 2.0));
        c.set(hex(0xFFFFFF, rng.range(0.2, 0.7)));
        cairo_fill(cr);
    }
    const Font f = l.zh ? Font::Kai : Font::Sans;
    c.roundRect(90, 120, c.w() - 180, 110, 30);
    c.linear(0, 120, 0, 230, hex(0x8A4FC0), hex(0x5A2A8A));
    cairo_fill_preserve(cr);
    c.set(hex(0xFFE27A, 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const char* title = l.pick(zhTitle, enTitle);
    const Rgba outline = hex(0x2A1050);
    c.text(title, f, c.fitSize(title, f, 60, c.w() - 240), c.w() / 2.0, 175, hex(0xFFE27A), &outline, 4);
    cairo_save(cr);
    diagram(c);
    cairo_restore(cr);
    const auto& lines = l.zh ? zh : en;
    for (size_t i = 0; i < lines.size(); ++i)
        c.text(lines[i], f, c.fitSize(lines[i], f, l.zh ? 40 : 34, c.w() - 80), c.w() / 2.0, 1000 + 64.0 * i,
               hex(0xF6E7C6), &outline, 3);
    // The guide draws its page dots below this line.
    c.text(l.pick("点击继续", "Tap to continue"), f, 26, c.w() / 2.0, 1150, hex(0xFFFFFF, 0.6));
}

// The finger's path in a guide diagram: a curve (start, two control points, end) and the arrow
// head's three corners.
void fingerPath(Canvas& c, const std::array<double, 8>& curve, const std::array<double, 6>& head) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFE27A, 0.85));
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, curve[0], curve[1]);
    cairo_curve_to(cr, curve[2], curve[3], curve[4], curve[5], curve[6], curve[7]);
    cairo_stroke(cr);
    cairo_move_to(cr, head[0], head[1]);
    cairo_line_to(cr, head[2], head[3]);
    cairo_line_to(cr, head[4], head[5]);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The hexagon board diagram: 61 cells centred at (cx, cy) with cell radius r; `colourOf(a, b)`
// gives each cell's colour.
void hexBoard(Canvas& c, double cx, double cy, double r, const std::function<int(int, int)>& colourOf) {
    const double pitch = r * std::sqrt(3.0) * 1.08, rowPitch = pitch * std::sqrt(3.0) / 2;
    for (int a = 0; a < 9; ++a) {
        const int n = a <= 4 ? 5 + a : 13 - a;
        for (int b = 0; b < n; ++b)
            hexagonCell(c, cx + (b - (n - 1) / 2.0) * pitch, cy - (a - 4) * rowPitch, r, colourOf(a, b));
    }
}

void hexGuide1(Canvas& c) {
    hexBoard(c, 360, 560, 30,
             [](int a, int b) { return (a == 2 && (b == 3 || b == 4)) || (a == 3 && b == 3) ? 2 : 0; });
    // The dragged shape below the board, with the finger's path.
    for (int k = 0; k < 3; ++k) hexagonCell(c, 300 + (k % 2) * 58 + (k == 2 ? 29 : 0), 880 - (k == 2 ? 50 : 0), 26, 5);
    fingerPath(c, {420, 860, 520, 800, 520, 720, 450, 660}, {436, 646, 470, 650, 452, 680});
}

void hexGuide2(Canvas& c) {
    // A full row, a full up-right line and the cells that sweep away.
    hexBoard(c, 360, 600, 30, [](int a, int b) {
        if (a == 4) return 6;
        const int upRight = a < 4 ? a : 4;  // the line from (0, 0) through the centre
        if (b == upRight) return 4;
        return (a * 7 + b * 3) % 5 == 0 ? 1 : 0;
    });
    cairo_t* cr = c.cr();
    c.set(hex(0xFFF6C0, 0.9));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 80, 600);
    cairo_line_to(cr, 640, 600);
    cairo_stroke(cr);
}

void hexGuide3(Canvas& c) {
    const uint32_t colours[] = {0x3FA56B, 0xE8483A, 0xF2A533};
    const char* signs[] = {"↻", "✕", "+"};
    for (int i = 0; i < 3; ++i) {
        const double cx = 180 + i * 180, cy = 560;
        c.circle(cx, cy, 64);
        c.shadow(0, 4, 6, 0.35);
        c.radial(cx - 20, cy - 20, 4, 80, lighter(hex(colours[i]), 0.3), darker(hex(colours[i]), 0.2));
        cairo_fill(c.cr());
        const Rgba outline = darker(hex(colours[i]), 0.5);
        c.text(signs[i], Font::Sans, 60, cx, cy, hex(0xFFFFFF), &outline, 3);
    }
    // The price: a gold coin.
    c.circle(360, 780, 52);
    c.radial(344, 764, 2, 64, hex(0xFFF0A0), hex(0xE0A22A));
    cairo_fill(c.cr());
    const Rgba coinEdge = hex(0x8A5A10);
    c.text("100", Font::Sans, 40, 360, 780, hex(0xFFFFFF), &coinEdge, 3);
}

// The well diagram of the colour squares: rows given bottom first, colour index or -1.
void well(Canvas& c, double left, double bottom, double size, const std::vector<std::vector<int>>& rows) {
    cairo_t* cr = c.cr();
    c.roundRect(left - 8, bottom - size * 6 - 8, size * 6 + 16, size * 6 + 16, 12);
    c.set(hex(0x0E1230, 0.8));
    cairo_fill(cr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int col = 0; col < 6; ++col) {
            const int colour = rows[r][col];
            const double x = left + col * size, y = bottom - (r + 1) * size;
            c.roundRect(x + 3, y + 3, size - 6, size - 6, 8);
            if (colour < 0) {
                c.set(hex(0xFFFFFF, 0.06));
                cairo_fill(cr);
                continue;
            }
            const Rgba base = hex(kShapeColors[1 + colour]);
            c.linear(0, y, 0, y + size, lighter(base, 0.25), darker(base, 0.2));
            cairo_fill(cr);
        }
}

void arrow(Canvas& c, double x, double y, double dx) {
    cairo_t* cr = c.cr();
    c.set(hex(0xFFE27A, 0.9));
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + dx, y);
    cairo_stroke(cr);
    const double s = dx > 0 ? 1 : -1;
    cairo_move_to(cr, x + dx + s * 18, y);
    cairo_line_to(cr, x + dx - s * 6, y - 18);
    cairo_line_to(cr, x + dx - s * 6, y + 18);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void colorGuide1(Canvas& c) {
    well(c, 150, 820, 70, {{0, 1, 2, 3, 4, 5}, {-1, -1, -1, -1, -1, -1}, {1, 2, 3, 4, 5, 0}});
    arrow(c, 300, 440, -150);
    arrow(c, 420, 440, 150);
    cairo_t* cr = c.cr();
    c.set(hex(0xFFE27A, 0.9));
    cairo_move_to(cr, 360, 700);
    cairo_line_to(cr, 330, 650);
    cairo_line_to(cr, 390, 650);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void colorGuide2(Canvas& c) {
    well(c, 150, 820, 70, {{0, 0, 1, 2, 3, 2}, {0, 4, 1, 3, 3, 2}, {5, 4, 1, -1, 3, -1}});
    cairo_t* cr = c.cr();
    c.set(hex(0xFFF6C0, 0.95));
    cairo_set_line_width(cr, 5);
    c.roundRect(150 + 70 * 2 + 2, 820 - 70 * 3 + 2, 66, 206, 10);
    cairo_stroke(cr);
    c.roundRect(150 + 70 * 3 + 2, 820 - 70 * 3 + 2, 136, 136, 10);
    cairo_stroke(cr);
}

void colorGuide3(Canvas& c) {
    well(c, 150, 820, 70,
         {{1, 2, 3, 4, 5, 0}, {2, 3, 4, 5, 0, 1}, {3, 4, 5, 0, 1, 2}, {4, 5, 0, 1, 2, 3}, {5, 0, 1, 2, 3, 4}});
    cairo_t* cr = c.cr();
    c.set(hex(0xE8483A, 0.9));
    for (double x = 142; x < 578; x += 24) cairo_rectangle(cr, x, 466, 14, 8);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) c.text(std::to_string(i + 4), Font::Sans, 30, 116, 785 - 70.0 * i, hex(0xC8F0FF));
}

// The block-placing board diagram: 10 x 10 cells of `size` from the top left corner; rows given
// top first, one character per cell: '.' empty, '1' to '7' a colour, '*' a cell being cleared.
void blockBoard(Canvas& c, double left, double top, double size, const std::vector<const char*>& rows) {
    cairo_t* cr = c.cr();
    c.roundRect(left - 10, top - 10, size * 10 + 20, size * 10 + 20, 14);
    c.set(hex(0x0E1230, 0.85));
    cairo_fill(cr);
    for (size_t r = 0; r < rows.size() && r < 10; ++r)
        for (int col = 0; col < 10 && rows[r][col]; ++col) {
            const char ch = rows[r][col];
            const double x = left + col * size, y = top + double(r) * size;
            c.roundRect(x + 2, y + 2, size - 4, size - 4, 6);
            if (ch == '.') {
                c.set(hex(0xFFFFFF, 0.07));
                cairo_fill(cr);
                continue;
            }
            const Rgba base = ch == '*' ? hex(0xFFF6C0) : hex(kShapeColors[ch - '0']);
            c.linear(0, y, 0, y + size, lighter(base, 0.25), darker(base, 0.2));
            cairo_fill(cr);
        }
}

void freeGuide1(Canvas& c) {
    blockBoard(c, 130, 300, 46,
               {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                "5.......3.", "55.....33.", "4444..4444"});
    // The offered block below the board, and the finger's path to the gap it fills.
    cairo_t* cr = c.cr();
    for (int k = 0; k < 2; ++k) {
        c.roundRect(420 + k * 40.0, 880, 36, 36, 6);
        c.set(hex(kShapeColors[4]));
        cairo_fill(cr);
    }
    fingerPath(c, {460, 870, 540, 830, 480, 800, 392, 772}, {374, 760, 404, 756, 392, 788});
}

void freeGuide2(Canvas& c) {
    // A full row and a full column sweep away at once.
    blockBoard(c, 130, 300, 46,
               {"......*...", "......*...", "..2...*...", "..22..*...", "......*...", "**********", "......*...",
                "1.....*.5.", "11....*.55", "3333..*..5"});
}

}  // namespace

void addHexSquarePictures(std::vector<Picture>& out) {
    for (int i = 1; i <= 5; ++i) {
        out.push_back(
            {"animation/break/" + std::to_string(i) + ".png", 120, 120, [i](Canvas& c) { breakFrame(c, i); }});
        out.push_back(
            {"animation/addAction/" + std::to_string(i) + ".png", 120, 120, [i](Canvas& c) { addFrame(c, i); }});
    }
    struct GuideDef {
        const char* zhTitle;
        const char* enTitle;
        std::vector<const char*> zh, en;
        void (*diagram)(Canvas&);
    };
    const std::vector<GuideDef> hexPages = {
        {"六角拼图",
         "Hexagon Puzzle",
         {"把下方的图形拖到棋盘上", "每个格子都落在空位上才能放下"},
         {"Drag a shape from below onto the board;", "it stays when every cell lands on a free cell."},
         hexGuide1},
        {"消除",
         "Clearing",
         {"横向或两条斜向，填满一整条线就会消除", "一次消除多条线得分更高"},
         {"Fill a whole line, across or along either slant,", "and it clears. More lines at once score more."},
         hexGuide2},
        {"道具",
         "Props",
         {"换一组图形、敲掉一格、添加一格", "每次100金币；无处可放时可以复活一次"},
         {"New shapes, break a cell, add a cell:", "100 gold each. Stuck? One revive per game."},
         hexGuide3},
    };
    const std::vector<GuideDef> colorPages = {
        {"彩色方块",
         "Colour Squares",
         {"一排六个方块落下，左右按钮转动颜色", "向下按钮让它快速落下"},
         {"A row of six squares falls: the side buttons", "turn its colours, the down button drops it."},
         colorGuide1},
        {"消除",
         "Matching",
         {"三个以上相同颜色相连即可消除", "每个方块都按整组的分值计分"},
         {"Three or more touching squares of one colour", "vanish; each adds the value of its group."},
         colorGuide2},
        {"存储区",
         "The Store",
         {"屏幕上只留五行，多出的行沉入存储区", "存储区满了再压下一行，游戏结束"},
         {"Five rows stay on screen, more sink into the store.", "When the full store must take one more, it is over."},
         colorGuide3},
    };
    const std::vector<GuideDef> freePages = {
        {"方块消除",
         "Block Placing",
         {"把下方的方块拖到棋盘上", "填满一行或一列就会消除"},
         {"Drag a block from below onto the board;", "a full row or column clears."},
         freeGuide1},
        {"得分",
         "Points",
         {"每放下一格得一分，一次消除越多得分越高", "没有方块能放下时游戏结束"},
         {"Each cell placed scores a point; more lines at once", "score more. No block fits anywhere: game over."},
         freeGuide2},
        {"道具",
         "Props",
         {"换一组方块、敲掉一格、添加一格", "每次100金币；敲掉和添加每局最多3次"},
         {"New blocks, break a cell, add a cell: 100 gold each.", "Break and add: up to 3 times a game."},
         hexGuide3},
    };
    for (size_t i = 0; i < freePages.size(); ++i)
        addLocalized(out, "guide_free/" + std::to_string(i + 1) + ".png", 720, 1280,
                     [p = freePages[i], i](Canvas& c, const Lang& l) {
                         guidePage(c, l, p.zhTitle, p.enTitle, p.zh, p.en, int(i + 1), p.diagram);
                     });
    for (size_t i = 0; i < hexPages.size(); ++i)
        addLocalized(out, "guide_hex/" + std::to_string(i + 1) + ".png", 720, 1280,
                     [p = hexPages[i], i](Canvas& c, const Lang& l) {
                         guidePage(c, l, p.zhTitle, p.enTitle, p.zh, p.en, int(i + 1), p.diagram);
                     });
    for (size_t i = 0; i < colorPages.size(); ++i)
        addLocalized(out, "guide_color/" + std::to_string(i + 1) + ".jpg", 720, 1280,
                     [p = colorPages[i], i](Canvas& c, const Lang& l) {
                         guidePage(c, l, p.zhTitle, p.enTitle, p.zh, p.en, int(i + 1), p.diagram);
                     });
}

}  // namespace assetgen
