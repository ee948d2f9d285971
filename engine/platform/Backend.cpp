#include "engine/platform/Backend.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace qe {

std::unique_ptr<Backend> makeBackend(bool headless) {
    if (headless) return std::make_unique<HeadlessBackend>();
    return std::make_unique<SdlBackend>();
}

}  // namespace qe
