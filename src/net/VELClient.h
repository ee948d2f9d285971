#pragma once
// A blocking TCP client for one request and one answer per connection. Each message travels as a
// 4-byte little-endian length followed by the scrambled body. Used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/SWL.h"

class VELClient {
public:
    VELClient(const std::string& host, uint16_t port);
    ~VELClient();
    VELClient(const VELClient&) = delete;
    VELClient& operator=(const VELClient&) = delete;

    // Connects if needed, scrambles `message` in place (it stays scrambled), sends it and reads
    // the answer into `answer` (unscrambled). False on any failure; `answer` is then empty.
    bool SendAndRecv(uint8_t* message, int length, std::vector<uint8_t>& answer);

    bool Connect();
    // The dotted address to connect to: the host itself when it is dotted IPv4, else its first
    // IPv4 address, else the fallback address setting. Resolved once per client.
    const char* GetServerIp();
    bool SendAllData(const uint8_t* data, int length);
    bool RecvAllData(std::vector<uint8_t>& answer);

private:
    std::unique_ptr<CSWL_TCP_Handle> m_handle;
    bool m_connected = false;
    std::string m_host;
    uint16_t m_port;
    bool m_resolved = false;
    char m_ip[20] = {};
};
