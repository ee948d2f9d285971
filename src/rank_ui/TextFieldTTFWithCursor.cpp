#include "rank_ui/TextFieldTTFWithCursor.h"

namespace {

template <typename T>
T* makeField(const std::string& placeholder, float fontSize) {
    auto* f = new T();
    if (f->initField(placeholder, fontSize)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

}  // namespace

TextFieldTTFWithCursor* TextFieldTTFWithCursor::create(const std::string& placeholder, float fontSize) {
    return makeField<TextFieldTTFWithCursor>(placeholder, fontSize);
}

CTextFieldMyTTF* CTextFieldMyTTF::create(const std::string& placeholder, float fontSize) {
    return makeField<CTextFieldMyTTF>(placeholder, fontSize);
}

bool TextFieldTTFWithCursor::initField(const std::string& placeholder, float fontSize) {
    if (!TextField::init()) return false;
    setPlaceHolder(placeholder);
    setFontSize(fontSize);
    setCursorEnabled(true);
    // The byte limit is ours: the engine's own limit would cut the text silently.
    setMaxLengthEnabled(false);
    addEventListener([this](qe::Ref*, EventType type) { onFieldEvent(type); });
    return true;
}

void TextFieldTTFWithCursor::onFieldEvent(EventType type) {
    if (type == EventType::INSERT_TEXT && !limit_.allows(getString().size())) {
        setString(accepted_);
        if (tooLong_) tooLong_();
        return;
    }
    accepted_ = getString();
}
