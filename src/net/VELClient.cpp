#include "net/VELClient.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "net/NetConfig.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "net/VELClientLib.h"

VELClient::VELClient(const std::string& host, uint16_t port) : m_host(host), m_port(port) {}

VELClient::~VELClient() = default;

const char* VELClient::GetServerIp() {
    if (m_resolved) return m_ip;
    uint32_t addr = 0;
    if (SWL_inet_aton(m_host.c_str(), addr)) {
        net::copyText(m_ip, m_host);
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (::getaddrinfo(m_host.c_str(), nullptr, &hints, &res) == 0 && res) {
            const auto* sa = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
            SWL_inet_ntoa_r(ntohl(sa->sin_addr.s_addr), m_ip, sizeof m_ip);
            ::freeaddrinfo(res);
        } else {
            QE_LOGW("GetServerIp err, cannot resolve %s", m_host.c_str());
            if (res) ::freeaddrinfo(res);
            net::copyText(m_ip, net::fallbackAddress());
        }
    }
    m_resolved = true;
    return m_ip;
}

bool VELClient::Connect() {
    if (m_connected) return true;
    m_handle.reset();
    const char* ip = GetServerIp();
    m_handle = SWL_TCP_Connect1(m_port, ip, 0, net::timeouts().connectMs);
    if (!m_handle) return false;
    m_connected = true;
    return true;
}

bool VELClient::SendAllData(const uint8_t* data, int length) {
    if (!m_handle) return false;
    net::NetTimeouts t = net::timeouts();
    uint8_t head[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    int bodyTimeout = std::max(length / 5, t.sendBodyMinMs);
    if (m_handle->SendAll(head, 4, t.sendHeadMs) != 4 || m_handle->SendAll(data, length, bodyTimeout) != length) {
        QE_LOGW("SendAllData err, short send");
        m_connected = false;
        return false;
    }
    return true;
}

bool VELClient::RecvAllData(std::vector<uint8_t>& answer) {
    answer.clear();
    if (!m_handle) return false;
    net::NetTimeouts t = net::timeouts();
    uint8_t head[4];
    if (m_handle->RecvAll(head, 4, t.recvHeadMs) != 4) {
        QE_LOGW("RecvAllData err, no length");
        m_connected = false;
        return false;
    }
    uint32_t n = net::getU32(head);
    // A length beyond any real answer is a broken or hostile peer: refuse before allocating.
    if (n > net::kMaxBodySize) {
        QE_LOGW("RecvAllData err, length %u too large", n);
        m_connected = false;
        return false;
    }
    answer.resize(n);
    int bodyTimeout = std::max(static_cast<int>(n / 10), t.recvBodyMinMs);
    if (n > 0 && m_handle->RecvAll(answer.data(), static_cast<int>(n), bodyTimeout) != static_cast<int>(n)) {
        QE_LOGW("RecvAllData err, short body");
        answer.clear();
        answer.shrink_to_fit();
        m_connected = false;
        return false;
    }
    return true;
}

bool VELClient::SendAndRecv(uint8_t* message, int length, std::vector<uint8_t>& answer) {
    answer.clear();
    if (!message || length < 0 || static_cast<uint32_t>(length) > net::kMaxBodySize) return false;
    const uint32_t start = VEL_CLIENT_LIB::GetTickCount();
    const int budget = net::requestBudgetMs(net::timeouts(), length);
    if (!Connect()) return false;
    // Tick 0 means "no deadline" to the handle; the clock never reads 0 but a sum may wrap to it.
    uint32_t deadline = start + static_cast<uint32_t>(budget);
    m_handle->SetDeadline(deadline ? deadline : 1);
    uint32_t key = net::scrambleKey();
    SPEncrypt2_0_Encrypt(message, static_cast<size_t>(length), key);
    bool ok = SendAllData(message, length) && RecvAllData(answer);
    if (ok) SPEncrypt2_0_Decode(answer.data(), answer.size(), key);
    // One request per connection: whatever happened, this connection is done.
    m_handle.reset();
    m_connected = false;
    return ok;
}
