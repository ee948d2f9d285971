#pragma once
// One-line diagnostics. Everything the game and the engine print goes through here so tests can
// capture it and the desktop build can mirror it to a file.
#include <functional>
#include <string_view>

namespace qe {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// printf-style; the line gets a level prefix and a newline.
void logf(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Replaces the default sink (stderr). Pass an empty function to restore it. Thread-safe.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void setLogSink(LogSink sink);

// Lines below this level are dropped (default Info; QELVAR_LOG=debug lowers it).
void setLogLevel(LogLevel level);

}  // namespace qe

#define QE_LOGD(...) ::qe::logf(::qe::LogLevel::Debug, __VA_ARGS__)
#define QE_LOGI(...) ::qe::logf(::qe::LogLevel::Info, __VA_ARGS__)
#define QE_LOGW(...) ::qe::logf(::qe::LogLevel::Warn, __VA_ARGS__)
#define QE_LOGE(...) ::qe::logf(::qe::LogLevel::Error, __VA_ARGS__)
