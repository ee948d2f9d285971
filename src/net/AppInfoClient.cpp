#include "net/AppInfoClient.h"

#include <cstring>

#include "net/VELClient.h"

namespace net {
namespace {

// The list of one answer can never be longer than this (each app needs at least 5 bytes).
constexpr int32_t kMaxApps = 10000;

void putAppHead(std::string& out, uint16_t kind) {
    putU8(out, 0);
    putU8(out, kProtoVersion);
    putU16(out, kind);
}

bool openAppAnswer(const uint8_t* answer, size_t length, uint16_t kind, const uint8_t*& p, size_t& n) {
    if (!answer || length < kAppHeadSize || answer[0] != 0 || answer[1] != kProtoVersion ||
        getU16(answer + 2) != kind + kAppAnswerOffset)
        return false;
    p = answer + kAppHeadSize;
    n = length - kAppHeadSize;
    return true;
}

// Reads one NUL-ended text starting at `pos`; false when no NUL comes before the end.
bool readText(const uint8_t* p, size_t n, size_t& pos, std::string& out) {
    if (pos >= n) return false;
    const void* nul = std::memchr(p + pos, 0, n - pos);
    if (!nul) return false;
    size_t len = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (p + pos));
    out.assign(reinterpret_cast<const char*>(p + pos), len);
    pos += len + 1;
    return true;
}

bool exchange(const std::string& host, uint16_t port, std::string& msg, std::vector<uint8_t>& ans) {
    if (host.empty()) return false;
    VELClient client(host, port);
    return client.SendAndRecv(reinterpret_cast<uint8_t*>(msg.data()), static_cast<int>(msg.size()), ans);
}

}  // namespace

std::string BuildAppListRequest(const std::string& package, const std::string& channel) {
    std::string out;
    putAppHead(out, kKindAppList);
    putText(out, package, 64);
    putText(out, channel, 64);
    putU32(out, 0);
    return out;
}

std::string BuildOpenAppRequest(const std::string& package, float version) {
    std::string out;
    putAppHead(out, kKindOpenAppInfo);
    putText(out, package, 64);
    uint32_t bits;
    std::memcpy(&bits, &version, 4);
    putU32(out, bits);
    return out;
}

int DecodeAppList(const uint8_t* answer, size_t length, std::vector<app_info>& apps) {
    const uint8_t* p;
    size_t n;
    if (!openAppAnswer(answer, length, kKindAppList, p, n) || n < 4) return ERR_FAILED;
    int32_t count = getI32(p);
    if (count < 0 || count > kMaxApps || static_cast<size_t>(count) * 5 > n - 4) return ERR_FAILED;
    std::vector<app_info> got(static_cast<size_t>(count));
    size_t pos = 4;
    std::string t;
    for (app_info& a : got) {
        if (!readText(p, n, pos, t)) return ERR_FAILED;
        copyText(a.name, t);
        if (!readText(p, n, pos, t)) return ERR_FAILED;
        copyText(a.size, t);
        if (!readText(p, n, pos, t)) return ERR_FAILED;
        copyText(a.describe, t);
        if (!readText(p, n, pos, t)) return ERR_FAILED;
        copyText(a.picUrl, t);
        if (!readText(p, n, pos, t)) return ERR_FAILED;
        copyText(a.appUrl, t);
    }
    apps.insert(apps.end(), got.begin(), got.end());
    return ERR_SUCCESS;
}

int DecodeOpenAppInfo(const uint8_t* answer, size_t length, int32_t (&flags)[3]) {
    const uint8_t* p;
    size_t n;
    if (!openAppAnswer(answer, length, kKindOpenAppInfo, p, n) || n < 2) return ERR_FAILED;
    flags[0] = 0;
    flags[1] = p[0];
    flags[2] = p[1];
    return ERR_SUCCESS;
}

int RequestAppList(const std::string& host, uint16_t port, const std::string& package, const std::string& channel,
                   std::vector<app_info>& apps) {
    std::string msg = BuildAppListRequest(package, channel);
    std::vector<uint8_t> ans;
    if (!exchange(host, port, msg, ans)) return ERR_FAILED;
    return DecodeAppList(ans.data(), ans.size(), apps);
}

int RequestOpenAppInfo(const std::string& host, uint16_t port, const std::string& package, float version,
                       int32_t (&flags)[3]) {
    std::string msg = BuildOpenAppRequest(package, version);
    std::vector<uint8_t> ans;
    if (!exchange(host, port, msg, ans)) return ERR_FAILED;
    return DecodeOpenAppInfo(ans.data(), ans.size(), flags);
}

}  // namespace net
