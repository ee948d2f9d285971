#pragma once
// The open-app flags of the app-information server (kind 4), kept in the file "GetOpenAppInfo"
// of the writable directory as three little-endian i32: a zero word and the two flag bytes.
// A background thread asks the server at most once per 86400 s per process; readers only read
// the file, so a screen never waits for the network.
#include <cstdint>
#include <string>

namespace net {

constexpr const char* kOpenAppInfoFile = "GetOpenAppInfo";

// Reads the stored words into `words`; false (words untouched) when the file is missing or
// not exactly 12 bytes.
bool ReadOpenAppInfo(int32_t (&words)[3]);
bool WriteOpenAppInfo(const int32_t (&words)[3]);

// Starts the background request to the app-information server at host:port once, then reads
// the stored words as ReadOpenAppInfo does. The caller names the server (the host's address, the
// one the recommended-apps page asks too).
bool GetWeixinOK(const std::string& host, uint16_t port, const std::string& package, float version,
                 int32_t (&words)[3]);
// Stops and joins the background thread (process end, tests).
void StopOpenAppInfo();

}  // namespace net
