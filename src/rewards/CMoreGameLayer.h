#pragma once
// The game-centre popup: the games the remote parameters list, each a row with its picture and
// title; pressing one opens its store page. Pictures still downloading appear when they arrive.
#include <cstdint>
#include <string>
#include <vector>

#include "games/common/CasualPopup.h"

namespace ns_common {

class CMoreGameLayer : public CasualPopup {
public:
    static constexpr const char* kLayout = "moregame/CMoreGameLayer.json";

    static CMoreGameLayer* create();
    bool setup();
    // Opens the store page of the shown game at `index` (0-based).
    void openGame(size_t index);
    // The packages of the rows, in order.
    const std::vector<std::string>& shownPackages() const { return packages_; }
    // Rows showing their downloaded picture.
    int picturesShown() const { return picturesShown_; }

private:
    void rebuild();

    std::vector<std::string> packages_;
    int picturesShown_ = 0;
};

}  // namespace ns_common
