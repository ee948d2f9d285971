#include "rewards/MoreGamePicture.h"

#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"
#include "rewards/logic/VelCommonParamGet.h"

namespace ns_common {

bool showStoredPicture(qe::ui::ImageView* view, const std::string& name, const qe::Size& box) {
    if (!view) return false;
    std::string path = name.empty() ? std::string() : VelCommonParamGet::storedPicture(name);
    view->loadTexture(path.empty() ? "moregame/no_picture.png" : path);
    view->ignoreContentAdaptWithSize(false);
    view->setContentSize(box);
    return !path.empty();
}

qe::ui::ImageView* storedPictureView(const std::string& name, const qe::Size& box) {
    auto* view = qe::ui::ImageView::create();
    showStoredPicture(view, name, box);
    return view;
}

void refreshOnChange(qe::Node* node, const std::string& key, std::function<void()> refresh) {
    uint64_t seen = VelCommonParamGet::getInstance()->revision();
    node->schedule(
        [seen, refresh = std::move(refresh)](float) mutable {
            uint64_t now = VelCommonParamGet::getInstance()->revision();
            if (now == seen) return;
            seen = now;
            refresh();
        },
        0.25f, key);
}

}  // namespace ns_common
