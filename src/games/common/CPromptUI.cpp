#include "games/common/CPromptUI.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

using namespace qe;

namespace {
constexpr const char* kShade = "guide/bantouming.png";

// One dark band of the shade, stretched over the rectangle from `from` to `to`.
void addShade(Node* parent, const Vec2& from, const Vec2& to) {
    float w = to.x - from.x, h = to.y - from.y;
    if (w <= 0 || h <= 0) return;
    Sprite* s = Sprite::create(kShade);
    if (!s) return;
    Size cs = s->getContentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    s->setAnchorPoint(Vec2{0, 0});
    s->setPosition(from);
    s->setScale(w / cs.width, h / cs.height);
    parent->addChild(s, 0);
}
}  // namespace

CPromptUI* CPromptUI::create(const Vec2& position, const Size& size, const Vec2& tipPosition,
                             const std::string& tipPicture) {
    return create(position, size, tipPosition, std::vector<std::string>{tipPicture}, 0.f, false);
}

CPromptUI* CPromptUI::create(const Vec2& position, const Size& size, const Vec2& tipPosition,
                             const std::vector<std::string>& tipFrames, float frameDelay, bool loop) {
    auto* prompt = new CPromptUI();
    if (prompt->initPrompt(position, size, tipPosition, tipFrames, frameDelay, loop)) {
        prompt->autorelease();
        return prompt;
    }
    delete prompt;
    return nullptr;
}

bool CPromptUI::initPrompt(const Vec2& position, const Size& size, const Vec2& tipPosition,
                           const std::vector<std::string>& frames, float frameDelay, bool loop) {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    clear_ = Rect{position.x - size.width / 2, position.y - size.height / 2, size.width, size.height};
    float l = clear_.getMinX(), r = clear_.getMaxX(), b = clear_.getMinY(), t = clear_.getMaxY();
    float x0 = vo.x, y0 = vo.y, x1 = vo.x + vs.width, y1 = vo.y + vs.height;
    addShade(this, Vec2{x0, t}, Vec2{x1, y1});  // above
    addShade(this, Vec2{x0, y0}, Vec2{x1, b});  // below
    addShade(this, Vec2{x0, b}, Vec2{l, t});    // left
    addShade(this, Vec2{r, b}, Vec2{x1, t});    // right

    frames_ = frames;
    loop_ = loop;
    if (!frames_.empty() && (tip_ = Sprite::create(frames_[0]))) {
        tip_->setAnchorPoint(Vec2{0.5f, 0.5f});
        tip_->setPosition(tipPosition);
        addChild(tip_, 1);
        if (frames_.size() > 1 && frameDelay > 0) schedule([this](float) { nextFrame(); }, frameDelay, "tipFrames");
    }

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch, Event*) { return !passesTouchAt(touch->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void CPromptUI::nextFrame() {
    if (!tip_) return;
    if (frame_ + 1 >= frames_.size()) {
        if (!loop_) {
            unschedule("tipFrames");
            return;
        }
        frame_ = 0;
    } else {
        ++frame_;
    }
    tip_->setTexture(frames_[frame_]);
}
