#pragma once
// Settings the client shares with its servers, and the transport time-outs. The values are
// process-wide and may be changed at any moment (tests shorten the time-outs); reads are atomic.
#include <cstdint>
#include <string>

namespace qe {
class SettingsStore;
}

namespace net {

// The word every message body is XORed with. Client and servers must agree; rankd takes
// --scramble-key, the client the setting "NetScrambleKey".
constexpr uint32_t kDefaultScrambleKey = 0x5A17C3E9u;
// Used when the server's host name cannot be resolved (setting "NetFallbackAddress").
constexpr const char* kDefaultFallbackAddress = "127.0.0.1";

constexpr const char* kSettingScrambleKey = "NetScrambleKey";
constexpr const char* kSettingFallbackAddress = "NetFallbackAddress";

// Transport time-outs in milliseconds. The body time-outs grow with the body: sending allows
// max(n / 5, sendBodyMinMs) in all, receiving max(n / 10, recvBodyMinMs) of silence.
struct NetTimeouts {
    int connectMs = 5000;
    int sendHeadMs = 3000;
    int sendBodyMinMs = 5000;
    int recvHeadMs = 5000;
    int recvBodyMinMs = 5000;
};

// The whole of one request (connect, send, receive) must end within the sum of its stages'
// time-outs, counting the answer's body at its minimum: an answer that announces a huge length
// and drips gets no more time than a small one (23 s with the defaults).
int requestBudgetMs(const NetTimeouts& t, int requestLength);

uint32_t scrambleKey();
void setScrambleKey(uint32_t key);
std::string fallbackAddress();
void setFallbackAddress(const std::string& address);
NetTimeouts timeouts();
void setTimeouts(const NetTimeouts& t);
// Reads "NetScrambleKey" and "NetFallbackAddress" (absent keys keep the defaults above).
void loadNetSettings(const qe::SettingsStore& store);

}  // namespace net
