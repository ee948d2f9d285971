#include "net/OpenAppInfo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "net/AppInfoClient.h"

namespace net {
namespace {

constexpr int64_t kIntervalMs = 86400LL * 1000;

class OpenAppFetcher {
public:
    ~OpenAppFetcher() { stop(); }

    void start(const std::string& host, uint16_t port, const std::string& package, float version) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_thread.joinable()) return;
        m_host = host;
        m_port = port;
        m_package = package;
        m_version = version;
        m_running = true;
        m_thread = std::thread(&OpenAppFetcher::run, this);
    }

    void stop() {
        std::thread t;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
            t = std::move(m_thread);
        }
        m_cv.notify_all();
        if (t.joinable()) t.join();
    }

private:
    void run() {
        int64_t last = 0;
        bool sent = false;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_running) {
            int64_t now = qe::Clock::get().monotonicMs();
            if (!sent || now - last >= kIntervalMs) {
                sent = true;
                last = now;
                std::string host = m_host, package = m_package;
                uint16_t port = m_port;
                float version = m_version;
                lock.unlock();  // never hold the lock across the network
                int32_t words[3] = {0, 0, 0};
                if (RequestOpenAppInfo(host, port, package, version, words) == 0) WriteOpenAppInfo(words);
                else QE_LOGW("GetOpenAppInfo: request failed");
                lock.lock();
                continue;
            }
            m_cv.wait_for(lock, std::chrono::seconds(1));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_running = false;
    std::string m_host, m_package;
    uint16_t m_port = 0;
    float m_version = 0;
};

OpenAppFetcher& fetcher() {
    static OpenAppFetcher f;
    return f;
}

}  // namespace

bool ReadOpenAppInfo(int32_t (&words)[3]) {
    std::vector<uint8_t> data;
    if (!qe::FileUtils::readWholeFile(qe::FileUtils::getInstance().writablePathFor(kOpenAppInfoFile), data) ||
        data.size() != 12)
        return false;
    for (int i = 0; i < 3; ++i) words[i] = getI32(data.data() + 4 * i);
    return true;
}

bool WriteOpenAppInfo(const int32_t (&words)[3]) {
    std::string bytes;
    for (int32_t w : words) putI32(bytes, w);
    std::string path = qe::FileUtils::getInstance().writablePathFor(kOpenAppInfoFile);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            QE_LOGE("GetOpenAppInfo: cannot write %s", tmp.c_str());
            return false;
        }
    }
    // Readers see the old file or the new one, never half of one.
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool GetWeixinOK(const std::string& host, uint16_t port, const std::string& package, float version,
                 int32_t (&words)[3]) {
    fetcher().start(host, port, package, version);
    return ReadOpenAppInfo(words);
}

void StopOpenAppInfo() { fetcher().stop(); }

}  // namespace net
