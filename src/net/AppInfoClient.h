#pragma once
// Requests to the app-information server: the recommended-app list (kind 2) and the open-app
// flags (kind 4). Same transport as the ranking requests; blocking.
#include <cstdint>
#include <string>
#include <vector>

#include "net/NetProtocol.h"

namespace net {

std::string BuildAppListRequest(const std::string& package, const std::string& channel);
std::string BuildOpenAppRequest(const std::string& package, float version);

// `answer` is the whole unscrambled body. Outputs are touched only on success (0); anything
// malformed is ERR_FAILED. The decoders never read past `length`.
int DecodeAppList(const uint8_t* answer, size_t length, std::vector<app_info>& apps);
// flags: a leading zero word and the two flag bytes, as the "GetOpenAppInfo" file keeps them.
int DecodeOpenAppInfo(const uint8_t* answer, size_t length, int32_t (&flags)[3]);

int RequestAppList(const std::string& host, uint16_t port, const std::string& package, const std::string& channel,
                   std::vector<app_info>& apps);
int RequestOpenAppInfo(const std::string& host, uint16_t port, const std::string& package, float version,
                       int32_t (&flags)[3]);

}  // namespace net
