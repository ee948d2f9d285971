#pragma once
// The root of what the director shows. Covers the design area, anchor ignored.
#include "engine/scene/Node.h"

namespace qe {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace qe
