#include "challenge/GuideLayer.h"

#include "app/ScreenCreate.h"
#include "common/PubUtil.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace qe;

bool CGuideLayerBase::initGuide(const std::string& dir, std::function<void()> closed) {
    if (!Layer::init()) return false;
    folder = dir;
    onClosed = std::move(closed);
    while (pageCount < 20 &&
           FileUtils::getInstance().isFileExist(PUB_strformat("%s/%d.jpg", folder.c_str(), pageCount + 1)))
        ++pageCount;
    if (pageCount == 0) pageCount = 1;  // a missing guide still shows one (placeholder) page
    Size vs = Director::getInstance()->getVisibleSize();
    Vec2 vo = Director::getInstance()->getVisibleOrigin();
    addChild(LayerColor::create(Color4B{0, 0, 0, 200}), 0);
    picture = Sprite::create(PUB_strformat("%s/%d.jpg", folder.c_str(), page));
    picture->setPosition(vo.x + vs.width / 2, vo.y + vs.height / 2);
    addChild(picture, 1);
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    touch->onTouchEnded = [this](Touch*, Event*) { nextPage(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void CGuideLayerBase::showPage() { picture->setTexture(PUB_strformat("%s/%d.jpg", folder.c_str(), page)); }

void CGuideLayerBase::nextPage() {
    if (page < pageCount) {
        ++page;
        showPage();
        return;
    }
    auto closed = onClosed;
    removeFromParentLater();
    if (closed) closed();
}

GuideLayer* GuideLayer::create(const std::string&, std::function<void()> onClosed) {
    return createWith(new GuideLayer(), [&](GuideLayer& l) { return l.initGuide("guide", std::move(onClosed)); });
}

NewerGuide* NewerGuide::create(const std::string& folder, int model, std::function<void()> onClosed) {
    return createWith(new NewerGuide(), [&](NewerGuide& l) {
        l.model = model;
        return l.initGuide(folder, std::move(onClosed));
    });
}
