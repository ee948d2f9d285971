#pragma once
// The casual games' ranking screen: opened from the hall and from the games' pause and game-over
// panels, for the game being played (its ranking category), over drifting stars.
#include "rank_ui/RankLayer.h"

namespace qe {
class Scene;
}

class RankScene : public RankLayer {
public:
    static constexpr int kNameBytes = 24;
    static qe::Scene* createScene();
    void sureCallBack() { sureModifyNameCallback(); }

private:
    bool initScene();
    int sendRequest() override;
    TextFieldTTFWithCursor* makeField() override;
    void addStars();
    void drift(qe::Node* star, bool first);
};
