#include "engine/ui/CheckBox.h"

namespace qe::ui {

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled);
    return c;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    return create(background, "", cross, "", "");
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::releaseUpEvent() {
    RefPtr<CheckBox> keep(this);
    selected_ = !selected_;
    if (auto l = listener_) l(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    Widget::releaseUpEvent();
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    loadTextureBackGround(background);
    loadTextureBackGroundSelected(backgroundSelected);
    loadTextureFrontCross(cross);
    loadTextureBackGroundDisabled(backgroundDisabled);
    loadTextureFrontCrossDisabled(crossDisabled);
}

void CheckBox::loadTextureBackGround(const std::string& file) {
    bg_.load(file);
    if (!bg_.empty()) Widget::setContentSize(bg_.size());
}

void CheckBox::draw(Renderer& renderer, const VisitState& self) {
    const Size& s = getContentSize();
    Rect local(0, 0, s.width, s.height);
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    bool disabled = !enabled_ || !bright_;
    const Picture* back = &bg_;
    if (disabled && !bgDisabled_.empty()) {
        back = &bgDisabled_;
    } else if (!disabled && highlighted_ && !bgSelected_.empty()) {
        back = &bgSelected_;
    }
    if (disabled && back == &bg_) color = Color4B(color.r / 2, color.g / 2, color.b / 2, color.a);
    back->draw(renderer, local, self.toWorld, color);
    if (selected_) {
        const Picture* front = disabled && !crossDisabled_.empty() ? &crossDisabled_ : &cross_;
        front->draw(renderer, local, self.toWorld, color);
    }
}

}  // namespace qe::ui
