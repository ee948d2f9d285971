#pragma once
// The rating dialog: asks the player to rate the application, once per case and day of the
// month (the game-over case and the locked-puzzle case), and after the casual games by the
// rate-app showing policy.
#include <string>

#include "engine/scene/Layer.h"

namespace qe::ui {
class Widget;
}

extern bool g_bHintComment;  // the lock case was opened as the next-puzzle case
extern bool g_bNextComment;  // replay the last free puzzle instead of the next

namespace custom_ld {

class GameReputationLayer : public qe::Layer {
public:
    // False (nothing shown) when the host limits comments or the case was answered today.
    static bool createReputationLayer(qe::Node* parent, const std::string& layout, bool nextPuzzleCase);
    // The casual games' rate-app dialog over `parent` when its showing policy allows (see
    // economy/ReputationPolicy.h): yes opens the store's rating page, no closes. Whether it opened.
    static bool showReputationDialog(qe::Node* parent, int minRequests, int maxShowings);

    static bool bGameComment;
    static bool bLockComment;

    ~GameReputationLayer() override;
    void confirm();
    void cancel();
    bool isLockCase() const { return lockCase; }

private:
    using qe::Layer::init;
    bool init(const std::string& layout);
    void buildFallback();
    void finish();
    std::string layoutPath;
    bool lockCase = false;
    bool answered = false;
};

}  // namespace custom_ld
