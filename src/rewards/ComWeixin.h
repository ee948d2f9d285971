#pragma once
// The follow page: the follow account's name and picture as the remote parameters keep them;
// before any arrived it shows the built-in name and says the picture is not there yet.
#include <cstdint>
#include <string>

#include "games/common/CasualPopup.h"

namespace ns_common {

class ComWeixin : public CasualPopup {
public:
    static constexpr const char* kLayout = "moregame/ComWeixin.json";

    static ComWeixin* create();
    bool setup();
    // Opens the page over `parent` (once).
    static void open(qe::Node* parent, int zOrder, int tag);
    bool showsPicture() const { return picture_; }
    // The account name the page shows (the downloaded one, else the built-in one).
    std::string shownName() const;

private:
    void refresh();

    bool picture_ = false;
};

}  // namespace ns_common
