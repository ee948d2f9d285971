// The ranking screens: the common screen's lacquer background, title, own-row bar, name editor
// and buttons; the casual games' screen ("rank/") reuses the casual rows, medals, digits and the
// hall's night sky under its own folder.
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

void lacquerBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    c.linear(0, 0, 0, c.h(), hex(0x5A2416), hex(0x24100A));
    cairo_paint(cr);
    // Faint gold rings, like the cloud pattern of the play screen's top bar.
    c.set(hex(0xE8C26A, 0.06));
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 9; ++i) {
        double cx = (i % 3) * 300.0 + 60, cy = (i / 3) * 480.0 + 160;
        for (double r = 40; r < 160; r += 38) {
            c.circle(cx, cy, r);
            cairo_stroke(cr);
        }
    }
    c.grain(0.04, 77);
}

void title(Canvas& c, const Lang& l) {
    Rgba outline = kLacquer;
    double size = c.fitSize(l.pick("排行榜", "Ranking"), l.zh ? Font::Kai : Font::Sans, 64, c.w() - 20);
    c.text(l.pick("排行榜", "Ranking"), l.zh ? Font::Kai : Font::Sans, size, c.w() / 2.0, c.h() / 2.0, kGold, &outline,
           4);
}

void ownRow(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, 18);
    c.linear(0, 4, 0, c.h() - 4, hex(0x8A5A1A, 0.95), hex(0x5A3410, 0.95));
    cairo_fill_preserve(cr);
    c.set(hex(0xF2C23A, 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void field(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(3, 3, c.w() - 6, c.h() - 6, 14);
    c.set(hex(0xFBF4E4));
    cairo_fill_preserve(cr);
    c.set(kGoldDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void addButton(std::vector<Picture>& out, const std::string& name, const char* zh, const char* en, uint32_t color) {
    addLocalized(out, name, 180, 72, [zh, en, color](Canvas& c, const Lang& l) {
        labelButton(c, l.pick(zh, en), hex(color), ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
    });
}

const Picture* find(const std::vector<Picture>& out, const std::string& path) {
    for (const Picture& p : out) {
        if (p.path == path) return &p;
    }
    return nullptr;
}

}  // namespace

void addRankPictures(std::vector<Picture>& out) {
    out.push_back({"ranking/ico_bg.jpg", 720, 1280, lacquerBackground});
    addLocalized(out, "ranking/ico_title.png", 360, 96, title);
    out.push_back({"ranking/ico_my_item_bg.png", 640, 100, ownRow});
    out.push_back({"ranking/ico_my_bar.png", 680, 150, [](Canvas& c) { panel(c, 22); }});
    out.push_back({"ranking/ico_input_bg.png", 600, 330, [](Canvas& c) { panel(c, 26); }});
    out.push_back({"ranking/ico_field_bg.png", 480, 70, field});
    addButton(out, "ranking/btn_back.png", "返回", "Back", 0x8A5A2A);
    addButton(out, "ranking/btn_modify.png", "改名", "Rename", 0x2F6FB3);
    addButton(out, "ranking/btn_sure.png", "确定", "OK", 0x3FA56B);
    addButton(out, "ranking/btn_cancel.png", "取消", "Cancel", 0x8A8A8A);
    // The casual screen: the same rows, medals and digits, and the hall's sky.
    const char* shared[] = {"ico_list_item_bg.png", "ico_my_item_bg.png", "ico_no_1.png",
                            "ico_no_2.png",         "ico_no_3.png",       "ico_number_rank.png"};
    for (const char* name : shared) {
        if (const Picture* p = find(out, std::string("ranking/") + name)) {
            Picture copy = *p;
            copy.path = std::string("rank/") + name;
            out.push_back(copy);
        }
    }
    if (const Picture* sky = find(out, "common/ico_scene_bg.jpg")) {
        Picture copy = *sky;
        copy.path = "rank/ico_bg.jpg";
        out.push_back(copy);
    }
}

}  // namespace assetgen
