#pragma once
// A one-line text input. A tap attaches it to the keyboard (the backend's text input); typed
// text arrives through the event dispatcher's text-input event, Backspace deletes the last
// character, Enter or a tap elsewhere detaches it. The length limit counts characters (code
// points), or UTF-8 bytes after setMaxLengthInBytes(true); text past the limit is dropped
// without splitting a character. A blinking cursor sits just right of the text while attached.
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace qe {
class EventListenerCustom;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace qe

namespace qe::ui {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;
    static constexpr float kDefaultFontSize = 32.f;
    static constexpr float kCursorGap = 2.f;      // units between the text and the cursor
    static constexpr float kBlinkSeconds = 0.5f;  // cursor on, then off, for this long each

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    ~TextField() override;
    std::string getDescription() const override { return "TextField"; }

    // Applies the length limit.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& c);
    void setTextColor(const Color4B& c);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    void setMaxLengthEnabled(bool on);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // Values below 1 switch the limit off.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setMaxLengthInBytes(bool bytes);
    bool isMaxLengthInBytes() const { return maxInBytes_; }
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& styleText);
    void setCursorEnabled(bool on) { cursorEnabled_ = on; }

    void attachWithIME();
    void detachWithIME();
    bool getAttachWithIME() const { return attached_; }
    bool isAttached() const { return attached_; }
    // What the keyboard delivers; public so code and tests can type. Control characters are
    // dropped; a newline detaches.
    void insertText(const std::string& utf8);
    void deleteBackward();

    void addEventListener(const ccTextFieldCallback& callback) { listener_ = callback; }
    Label* getVirtualRenderer() const { return label_; }
    // True (default): the size follows the text; a size given in code or a layout fixes it.
    void ignoreContentAdaptWithSize(bool ignore);

    void update(float dt) override;
    void onExit() override;
    void draw(Renderer& renderer, const VisitState& self) override;

protected:
    void releaseUpEvent() override;
    void onSizeChanged() override;

private:
    void refresh();
    void notify(EventType type);
    std::string fitToLimit(const std::string& current, const std::string& add) const;
    bool cursorVisible() const;

    Label* label_ = nullptr;  // child
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = kDefaultFontSize;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(160, 160, 160, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool maxInBytes_ = false;
    bool password_ = false;
    std::string passwordChar_ = "*";
    bool cursorEnabled_ = true;
    bool attached_ = false;
    bool adaptToText_ = true;
    bool sizing_ = false;
    float blink_ = 0;
    ccTextFieldCallback listener_;
    RefPtr<EventListenerCustom> textListener_;
    RefPtr<EventListenerKeyboard> keyListener_;
    RefPtr<EventListenerTouchOneByOne> outsideListener_;
};

}  // namespace qe::ui
