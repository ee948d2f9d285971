// Buttons of the chess side panels that carry words: the in-game menu's move list, the setup
// panel's side chooser and the share platforms, in both languages.
#include <string>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using namespace look;

const Words kSidePanelButtons[] = {
    {"common/btn_moves.png", "棋谱", "Moves"},       {"common/btn_copy.png", "复制棋谱", "Copy"},
    {"common/btn_back.png", "返回", "Back"},         {"setup/btn_sides.png", "选择执子", "Choose Side"},
    {"common/btn_wechat.png", "微信好友", "WeChat"}, {"common/btn_moments.png", "朋友圈", "Moments"},
    {"common/btn_qq.png", "QQ好友", "QQ"},           {"common/btn_qzone.png", "QQ空间", "Qzone"},
    {"common/btn_weibo.png", "新浪微博", "Weibo"},
};

}  // namespace

void addSidePanelPictures(std::vector<Picture>& out) {
    // The face and size of the panels' other word buttons (common/btn_close.png and its kin).
    for (const Words& w : kSidePanelButtons)
        addLocalized(out, w.file, 240, 84, [w](Canvas& c, const Lang& l) { wordButton(c, w, l, hex(0xB8452A)); });
}

}  // namespace assetgen
