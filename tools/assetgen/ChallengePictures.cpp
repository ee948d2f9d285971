// The catalogue chooser's three buttons (the pages' tiles, marks and background are drawn with
// the chess pictures).
#include "tools/assetgen/Assets.h"

namespace assetgen {

void addChallengePictures(std::vector<Picture>& out) {
    using namespace look;
    struct Entry {
        const char* file;
        const char* zh;
        const char* en;
        Rgba base;
    };
    const Entry entries[] = {
        {"btn_killerlaw", "杀法精选", "Killer Laws", hex(0xB3121B)},
        {"btn_roadchess", "江湖排局", "Road Chess", hex(0x2F7D6B)},
        {"btn_famous", "古谱名局", "Famous Games", hex(0x2F6FB3)},
    };
    for (const Entry& e : entries)
        addLocalized(out, std::string("challenge/") + e.file + ".png", 460, 120, [e](Canvas& c, const Lang& l) {
            labelButton(c, l.pick(e.zh, e.en), e.base, ButtonState::Normal, l.zh ? Font::Kai : Font::Sans);
        });
}

}  // namespace assetgen
