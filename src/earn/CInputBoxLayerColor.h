#pragma once
// The modal one-line entry of the earn-gold page: a title picture ("rename" or "referee"), a text
// field that takes the keyboard at once, confirm (hands the text to the page, then closes) and
// cancel. At most 24 bytes of text.
#include <functional>
#include <string>

#include "games/common/CasualPopup.h"

namespace ns_common {

class CInputBoxLayerColor : public CasualPopup {
public:
    static constexpr int kMaxBytes = 24;
    static CInputBoxLayerColor* create(const std::string& title, std::function<void(const std::string&)> onConfirm);
    bool setup(const std::string& title, std::function<void(const std::string&)> onConfirm);
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

}  // namespace ns_common
