#include "rewards/ComWeixin.h"

#include "app/AppLang.h"
#include "app/StartUI.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "rewards/MoreGamePicture.h"
#include "rewards/MoreGameTags.h"
#include "rewards/logic/VelCommonParamGet.h"

using namespace qe;

namespace ns_common {

ComWeixin* ComWeixin::create() { return createPanel<ComWeixin>(); }

bool ComWeixin::setup() {
    if (!initPopup(kLayout, 150)) return false;
    using namespace weixin_tags;
    setWidgetText(kTitle, StartUI::isChineseSystem() ? "关注我们" : "Follow Us");
    wireButton(kClose, [this] { close(); });
    refresh();
    refreshOnChange(this, "weixinRefresh", [this] { refresh(); });
    return true;
}

std::string ComWeixin::shownName() const {
    std::string name = VelCommonParamGet::getInstance()->followName();
    return name.empty() ? std::string(VelCommonParamGet::kPlaceholderFollowName) : name;
}

void ComWeixin::refresh() {
    using namespace weixin_tags;
    VelCommonParamGet* params = VelCommonParamGet::getInstance();
    std::string name = params->followName();
    // An empty cached name means no picture has been stored for the account yet.
    picture_ = showStoredPicture(dynamic_cast<ui::ImageView*>(widget(kPicture)),
                                 name.empty() ? "" : VelCommonParamGet::kFollowPicture, Size{300.f, 300.f});
    bool zh = StartUI::isChineseSystem();
    setWidgetText(kName, (zh ? "公众号: " : "Account: ") + shownName());
    const char* hint = zh ? "图片正在下载" : "The picture is on its way";
    if (params->followFailed()) hint = Ln_Earn_FollowFailed;
    setWidgetText(kHint, picture_ ? "" : hint);
}

void ComWeixin::open(Node* parent, int zOrder, int tag) {
    if (!parent) return;
    if (auto* page = dynamic_cast<ComWeixin*>(parent->getChildByTag(tag)); page && !page->isFinished()) return;
    if (auto* page = create()) parent->addChild(page, zOrder, tag);
}

}  // namespace ns_common
