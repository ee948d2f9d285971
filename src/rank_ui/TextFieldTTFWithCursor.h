#pragma once
// The ranking screens' one-line name fields: the engine's text field (blinking cursor kept two
// units right of the text) with a limit in UTF-8 bytes. Typing past the limit leaves the text as
// it was and tells the player through the too-long callback; the limit is 30 bytes unless
// setMaxStringLength gives 1..80 (other values are ignored).
#include <functional>
#include <string>

#include "engine/ui/TextField.h"
#include "rank_ui/logic/RankStandings.h"

class TextFieldTTFWithCursor : public qe::ui::TextField {
public:
    static TextFieldTTFWithCursor* create(const std::string& placeholder, float fontSize);
    bool initField(const std::string& placeholder, float fontSize);

    void setMaxStringLength(int n) { limit_.set(n); }
    int getMaxStringLength() const { return limit_.get(); }
    void setTooLongCallback(std::function<void()> callback) { tooLong_ = std::move(callback); }

private:
    void onFieldEvent(qe::ui::TextField::EventType type);

    rank_ui::ByteLimit limit_;
    std::string accepted_;  // the text before the last insertion
    std::function<void()> tooLong_;
};

// RankScene's field: the same field; the scene sets its limit to 24 bytes.
class CTextFieldMyTTF : public TextFieldTTFWithCursor {
public:
    static CTextFieldMyTTF* create(const std::string& placeholder, float fontSize);
};
