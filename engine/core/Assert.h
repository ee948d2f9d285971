#pragma once
// Internal invariants. A broken one is a fault in our own code, never bad outside data: files,
// layouts and network answers are checked where they are read, logged and survived instead.
// Checked in the debug, sanitizer and fuzz builds (built without NDEBUG), where a failure logs
// the condition with its place and aborts, so the test or the fuzzer stops right there; the
// release build compiles the condition out (it is not evaluated, so it must have no effects).

namespace qe {
[[noreturn]] void assertFailed(const char* condition, const char* file, int line);
}  // namespace qe

#ifdef NDEBUG
#define QE_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
#define QE_ASSERT(condition) ((condition) ? static_cast<void>(0) : ::qe::assertFailed(#condition, __FILE__, __LINE__))
#endif
