#pragma once
// Timing helpers of the transport.
#include <cstdint>

namespace VEL_CLIENT_LIB {
// Milliseconds of the monotonic clock; never 0, so 0 can mean "not started".
uint32_t GetTickCount();
// True once `span` ms have passed since `start` (wrap-around safe).
bool PUB_IsTimeOut(uint32_t start, uint32_t span);
void PUB_Sleep(int ms);
}  // namespace VEL_CLIENT_LIB
