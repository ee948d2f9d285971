#include "engine/core/Color.h"

#include <algorithm>

namespace qe {

const Color3B Color3B::WHITE{255, 255, 255}, Color3B::BLACK{0, 0, 0}, Color3B::RED{255, 0, 0},
    Color3B::GREEN{0, 255, 0}, Color3B::BLUE{0, 0, 255}, Color3B::YELLOW{255, 255, 0}, Color3B::MAGENTA{255, 0, 255},
    Color3B::ORANGE{255, 127, 0}, Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255}, Color4B::BLACK{0, 0, 0, 255}, Color4B::RED{255, 0, 0, 255},
    Color4B::GREEN{0, 255, 0, 255}, Color4B::BLUE{0, 0, 255, 255}, Color4B::YELLOW{255, 255, 0, 255},
    Color4B::MAGENTA{255, 0, 255, 255}, Color4B::ORANGE{255, 127, 0, 255}, Color4B::GRAY{166, 166, 166, 255};
const Color4F Color4F::WHITE{1, 1, 1, 1}, Color4F::BLACK{0, 0, 0, 1}, Color4F::RED{1, 0, 0, 1},
    Color4F::GREEN{0, 1, 0, 1}, Color4F::BLUE{0, 0, 1, 1}, Color4F::YELLOW{1, 1, 0, 1}, Color4F::MAGENTA{1, 0, 1, 1},
    Color4F::ORANGE{1, 0.5f, 0, 1}, Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

Color4B Color4F::toColor4B() const {
    auto cv = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {cv(r), cv(g), cv(b), cv(a)};
}

}  // namespace qe
