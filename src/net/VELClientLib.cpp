#include "net/VELClientLib.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace VEL_CLIENT_LIB {

uint32_t GetTickCount() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    for (;;) {
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        uint32_t tick = static_cast<uint32_t>(ms);
        if (tick != 0) return tick;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PUB_IsTimeOut(uint32_t start, uint32_t span) { return GetTickCount() - start >= span; }

void PUB_Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace VEL_CLIENT_LIB
