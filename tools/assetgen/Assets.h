#pragma once
// The tables of generated content. A picture is a name, a size and a draw function; adding one
// is one line in the table of its family (or a few, with its own small draw function).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct Picture {
    std::string path;  // inside the resource root; ".jpg" pictures are saved as JPEG
    int w = 0, h = 0;
    std::function<void(Canvas&)> draw;
};

struct Sound {
    std::string path;  // WAV data whatever the extension (the mixer tells the format by content)
    std::function<std::vector<float>(int rate)> synth;  // mono samples in -1..1
};

// Pictures whose text differs by language are made twice, under "PublicRes/zh/" and "PublicRes/en/".
struct Lang {
    bool zh;
    const char* pick(const char* zhText, const char* enText) const { return zh ? zhText : enText; }
};
void addLocalized(std::vector<Picture>& out, const std::string& name, int w, int h,
                  std::function<void(Canvas&, const Lang&)> draw);
// Localized buttons with a word (Kai in Chinese, Sans in English) on a colour.
struct WordButton {
    const char* file;
    int w, h;
    const char* zh;
    const char* en;
    uint32_t color;
};
void addWordButtons(std::vector<Picture>& out, const std::vector<WordButton>& buttons);

void addShowcasePictures(std::vector<Picture>& out);
void addChessPictures(std::vector<Picture>& out);
void addDarkChessPictures(std::vector<Picture>& out);
void addPanelPictures(std::vector<Picture>& out);
void addGuidePictures(std::vector<Picture>& out);
void addCasualPictures(std::vector<Picture>& out);
void addHexSquarePictures(std::vector<Picture>& out);
void addStarsPictures(std::vector<Picture>& out);
void addChallengePictures(std::vector<Picture>& out);
// After the casual pictures: it copies some of them under "rank/".
void addRankPictures(std::vector<Picture>& out);
void addSidePanelPictures(std::vector<Picture>& out);
void addCoinPictures(std::vector<Picture>& out);
void addMoreGamePictures(std::vector<Picture>& out);
void addEarnPictures(std::vector<Picture>& out);
void addSounds(std::vector<Sound>& out);

// Shared looks.
namespace look {
inline const Rgba kGold = hex(0xE8C26A), kGoldDark = hex(0xA8792A), kIvory = hex(0xF6E7C6);
inline const Rgba kRed = hex(0xB3121B), kInk = hex(0x1E1E1E), kLacquer = hex(0x4A1F14);
inline const Rgba kWood = hex(0xDCA862), kWoodLine = hex(0x5A3417);
inline const Rgba kJade = hex(0x2F7D6B), kBlue = hex(0x2F6FB3);

enum class ButtonState { Normal, Pressed, Disabled };
// A rounded, bevelled button face filling the canvas (with a little room for its shadow).
void button(Canvas& c, const Rgba& base, ButtonState state, double radius);
// A button with a centred label.
void labelButton(Canvas& c, const std::string& label, const Rgba& base, ButtonState state, Font font = Font::Sans);
// A button's words in both languages, and the button drawn with the language's words (Kai for
// Chinese, sans for English).
struct Words {
    const char* file;
    const char* zh;
    const char* en;
};
void wordButton(Canvas& c, const Words& w, const Lang& lang, const Rgba& base);
// A round xiangqi piece face centred at (cx, cy).
void pieceFace(Canvas& c, double cx, double cy, double r, const std::string& glyph, bool red);
// Gold-edged dark panel filling the canvas.
void panel(Canvas& c, double radius);
// A rounded tab with a double chevron (the hall's way in and back): gradient from -> to, framed
// in gold; pointsLeft mirrors it.
void arrowTab(Canvas& c, const Rgba& from, const Rgba& to, bool pointsLeft, bool shadow);
// A round bevelled icon with an emblem drawn by glyph(canvas, cx, cy, r).
void roundIcon(Canvas& c, const Rgba& base, const std::function<void(Canvas&, double, double, double)>& glyph);
void bubbleEmblem(Canvas& c, double cx, double cy, double r);  // a speech bubble: follow us
void starEmblem(Canvas& c, double cx, double cy, double r);    // a star: rate us
// A title on a red ribbon filling the canvas (Kai in Chinese).
void ribbonTitle(Canvas& c, const char* text, bool zh);
}  // namespace look

}  // namespace assetgen
