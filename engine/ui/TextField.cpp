#include "engine/ui/TextField.h"

#include "engine/core/Utf8.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/View.h"

namespace qe::ui {

namespace {

bool isFontFile(const std::string& name) {
    auto ends = [&](const char* s) {
        std::string t(s);
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf") || ends(".TTF") || ends(".TTC") || ends(".OTF");
}

}  // namespace

TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setPlaceHolder(placeholder);
    return t;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    label_ = Label::createWithTTF("", Label::kDefaultFont, fontSize_);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label_, 0);
    setTouchEnabled(true);
    refresh();
    return true;
}

TextField::~TextField() {
    if (EventDispatcher* d = getEventDispatcher()) {
        if (textListener_) d->removeEventListener(textListener_.get());
        if (keyListener_) d->removeEventListener(keyListener_.get());
        if (outsideListener_) d->removeEventListener(outsideListener_.get());
    }
}

size_t TextField::getStringLength() const { return utf8::length(text_); }

std::string TextField::fitToLimit(const std::string& current, const std::string& add) const {
    if (!maxLengthEnabled_ || maxLength_ <= 0) return add;
    if (maxInBytes_) {
        if (current.size() >= size_t(maxLength_)) return std::string();
        size_t room = size_t(maxLength_) - current.size();
        // Whole characters only.
        std::u32string cps = utf8::decodeLenient(add);
        std::string out;
        for (char32_t cp : cps) {
            std::string one;
            utf8::appendCodePoint(one, cp);
            if (out.size() + one.size() > room) break;
            out += one;
        }
        return out;
    }
    size_t have = utf8::length(current);
    if (have >= size_t(maxLength_)) return std::string();
    return utf8::truncate(add, size_t(maxLength_) - have);
}

void TextField::setString(const std::string& text) {
    // Keep only valid UTF-8; the limit applies to text set in code too.
    std::string clean = utf8::encode(utf8::decodeLenient(text));
    text_ = fitToLimit(std::string(), clean);
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& c) {
    placeholderColor_ = c;
    refresh();
}

void TextField::setTextColor(const Color4B& c) {
    textColor_ = c;
    refresh();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    label_->setFontFile(isFontFile(name) ? name : std::string(Label::kDefaultFont));
    refresh();
}

void TextField::setFontSize(float size) {
    if (size <= 0) return;
    fontSize_ = size;
    label_->setFontSize(size);
    refresh();
}

void TextField::setMaxLengthEnabled(bool on) {
    maxLengthEnabled_ = on;
    if (on) setString(text_);
}

void TextField::setMaxLength(int length) {
    maxLength_ = length > 0 ? length : 0;
    maxLengthEnabled_ = maxLength_ > 0;
    setString(text_);
}

void TextField::setMaxLengthInBytes(bool bytes) {
    maxInBytes_ = bytes;
    setString(text_);
}

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& styleText) {
    std::string one = utf8::truncate(styleText, 1);
    if (!one.empty()) passwordChar_ = one;
    refresh();
}

void TextField::ignoreContentAdaptWithSize(bool ignore) {
    adaptToText_ = ignore;
    refresh();
}

void TextField::onSizeChanged() {
    // A size given from outside fixes the field's touch area.
    if (!sizing_) adaptToText_ = false;
    if (label_) label_->setPosition(Vec2(0, getContentSize().height / 2));
}

void TextField::refresh() {
    if (!label_) return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else if (password_) {
        std::string shown;
        for (size_t i = 0, n = utf8::length(text_); i < n; ++i) shown += passwordChar_;
        label_->setString(shown);
        label_->setTextColor(textColor_);
    } else {
        label_->setString(text_);
        label_->setTextColor(textColor_);
    }
    if (adaptToText_) {
        Size s = label_->getContentSize();
        if (s.height < fontSize_) s.height = fontSize_;
        if (s.width < fontSize_) s.width = fontSize_;  // an empty field can still be tapped
        sizing_ = true;
        Widget::setContentSize(s);
        sizing_ = false;
    }
    label_->setPosition(Vec2(0, getContentSize().height / 2));
}

void TextField::notify(EventType type) {
    if (auto l = listener_) l(this, type);
}

void TextField::releaseUpEvent() {
    RefPtr<TextField> keep(this);
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::attachWithIME() {
    if (attached_) return;
    EventDispatcher* d = getEventDispatcher();
    if (!d) return;
    attached_ = true;
    blink_ = 0;
    textListener_ = d->addCustomEventListener(EventDispatcher::kTextInputEvent, [this](EventCustom* e) {
        if (auto* s = static_cast<const std::string*>(e->getUserData())) insertText(*s);
    });
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event* e) {
        if (code == EventKeyboard::KeyCode::KEY_BACKSPACE) {
            deleteBackward();
            // Backspace is also a back key; while typing it only deletes.
            e->stopPropagation();
        } else if (code == EventKeyboard::KeyCode::KEY_ENTER) {
            detachWithIME();
        }
    };
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* e) {
        if (code == EventKeyboard::KeyCode::KEY_BACKSPACE && attached_) e->stopPropagation();
    };
    keyListener_ = keys;
    d->addEventListenerWithFixedPriority(keys, -10);
    auto* outside = EventListenerTouchOneByOne::create();
    outside->onTouchBegan = [this](Touch* t, Event*) {
        if (attached_ && !hitTest(t->getLocation())) detachWithIME();
        return false;
    };
    outsideListener_ = outside;
    d->addEventListenerWithFixedPriority(outside, -10);
    if (View* v = Director::getInstance()->getOpenGLView()) v->setIMEKeyboardState(true);
    scheduleUpdate();
    notify(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    if (EventDispatcher* d = getEventDispatcher()) {
        if (textListener_) d->removeEventListener(textListener_.get());
        if (keyListener_) d->removeEventListener(keyListener_.get());
        if (outsideListener_) d->removeEventListener(outsideListener_.get());
    }
    textListener_ = nullptr;
    keyListener_ = nullptr;
    outsideListener_ = nullptr;
    if (View* v = Director::getInstance()->getOpenGLView()) v->setIMEKeyboardState(false);
    unscheduleUpdate();
    notify(EventType::DETACH_WITH_IME);
}

void TextField::onExit() {
    detachWithIME();
    Widget::onExit();
}

void TextField::insertText(const std::string& utf8Text) {
    std::string add;
    bool enter = false;
    for (char32_t cp : utf8::decodeLenient(utf8Text)) {
        if (cp == U'\n' || cp == U'\r') {
            enter = true;
            break;
        }
        if (cp < 0x20 || cp == 0x7f) continue;
        utf8::appendCodePoint(add, cp);
    }
    add = fitToLimit(text_, add);
    if (!add.empty()) {
        text_ += add;
        blink_ = 0;
        refresh();
        notify(EventType::INSERT_TEXT);
    }
    if (enter) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    text_ = utf8::dropLast(text_);
    blink_ = 0;
    refresh();
    notify(EventType::DELETE_BACKWARD);
}

void TextField::update(float dt) {
    blink_ += dt;
    if (blink_ >= 2 * kBlinkSeconds) blink_ -= 2 * kBlinkSeconds;
}

bool TextField::cursorVisible() const { return attached_ && cursorEnabled_ && blink_ < kBlinkSeconds; }

void TextField::draw(Renderer& renderer, const VisitState& self) {
    if (!cursorVisible()) return;
    float x = text_.empty() ? 0 : label_->getContentSize().width + kCursorGap;
    float h = fontSize_;
    float y = getContentSize().height / 2 - h / 2;
    Color4B c = textColor_;
    c.a = uint8_t(c.a * getDisplayedOpacity() / 255);
    renderer.drawQuad(nullptr, Rect(x, y, 2, h), Rect(), self.toWorld, c);
}

}  // namespace qe::ui
