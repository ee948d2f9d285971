#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace qe {

void assertFailed(const char* condition, const char* file, int line) {
    QE_LOGE("assertion failed: %s (%s:%d)", condition, file, line);
    std::abort();
}

}  // namespace qe
