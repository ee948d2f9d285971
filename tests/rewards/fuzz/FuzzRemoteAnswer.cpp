// Arbitrary HTTP answers to the remote parameters: the input is split into the headers and the
// body of a game-centre answer, a follow-account answer, and the answer to every picture they
// lead to. Nothing may crash, and nothing may be written outside the writable directory.
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "rewards/logic/VelCommonParamGet.h"

using ns_common::HttpAnswer;
using ns_common::HttpDone;
using ns_common::VelCommonParamGet;

namespace {

// "status|headers|body" parts separated by a NUL byte; missing parts are empty.
HttpAnswer take(std::string_view& in) {
    auto next = [&in]() {
        size_t at = in.find('\0');
        std::string_view part = in.substr(0, at);
        in.remove_prefix(at == std::string_view::npos ? in.size() : at + 1);
        return std::string(part);
    };
    HttpAnswer a;
    std::string status = next();
    a.status = status.empty() ? 200 : static_cast<unsigned char>(status[0]) % 2 ? 200 : status.size();
    a.headers = next();
    a.body = next();
    if (a.headers.empty()) a.headers = "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        std::string d = "/tmp/qelvar-fuzz-remote-" + std::to_string(::getpid()) + "/w";
        std::filesystem::create_directories(d);
        qe::FileUtils::getInstance().setWritablePath(d);
        return d;
    }();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    qe::SettingsStore::resetInstance();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::deque<HttpDone> pending;
    VelCommonParamGet::resetInstance();
    VelCommonParamGet* params = VelCommonParamGet::getInstance();
    params->setFetcher([&pending](const std::string&, long, HttpDone done) { pending.push_back(std::move(done)); });
    params->init();
    params->onGameCenterAnswer(take(in));
    params->onFollowAnswer(take(in));
    for (int n = 0; !pending.empty() && n < 64; ++n) {
        HttpDone done = std::move(pending.front());
        pending.pop_front();
        done(take(in));
    }
    (void)params->shownGames();
    // Only plain names, straight inside the directory.
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(dir).parent_path()))
        if (e.path().parent_path() != dir && e.path() != dir) __builtin_trap();
    VelCommonParamGet::resetInstance();
    return 0;
}
