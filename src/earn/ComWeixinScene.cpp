#include "earn/ComWeixinScene.h"

#include "earn/EarnPageTags.h"
#include "earn/logic/FollowAccount.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "host/Kestrin.h"

using namespace qe;

ComWeixinLayer* ComWeixinLayer::create() { return createPanel<ComWeixinLayer>(); }

bool ComWeixinLayer::setup() {
    if (!initPopup("earn/weixin.json", 0)) return false;
    using namespace weixin_page_tags;
    setWidgetText(kName, earn::followAccountName());
    // The fetched picture when it is there and decodes; the layout's own one otherwise.
    const std::string fetched = FileUtils::getInstance().writablePathFor(earn::kFollowPictureFile);
    auto* picture = dynamic_cast<ui::ImageView*>(widget(kPicture));
    if (picture && FileUtils::getInstance().isFileExist(fetched) &&
        Director::getInstance()->getTextureCache()->addImage(fetched))
        picture->loadTexture(fetched);
    wireButton(kReturn, [this] { leave(); });
    wireButton(kCopy, [] { kestrin::common::copyMsgToClipboard(earn::kBuiltInFollowName); });
    return true;
}

ui::Button* ComWeixinScene::createWeixinBtn(Node* parent, const Vec2& position, int z, int,
                                            const std::string& picture) {
    if (!parent || !earn::isFollowButtonShown()) return nullptr;
    return EarnPage::addOpenButton(parent, position, z, picture, "btn_weixin", [] { open(); });
}

bool ComWeixinScene::open() {
    if (!EarnPage::pushInScene(ComWeixinLayer::create(), earn_scene_tags::kWeixinScene)) return false;
    earn::noteFollowVisit();
    return true;
}
