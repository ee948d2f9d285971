// One target for the engine's description readers: the first byte picks the reader, the rest
// is the input. Every reader must log and fall back, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        qe::setLogLevel(qe::LogLevel::Error);
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            auto* cache = qe::SpriteFrameCache::getInstance();
            cache->addSpriteFramesWithData(text, "fuzz-missing.png", "fuzz.json");
            cache->removeSpriteFrames();
            break;
        }
        case 1: {
            auto* p = qe::ParticleSystem::createWithTotalParticles(10);
            p->retain();
            p->initWithData(text, "fuzz.plist");
            for (int i = 0; i < 5; ++i) p->update(0.05f);
            p->release();
            break;
        }
        default: {
            if (SDL_Surface* s = qe::Texture2D::decodeToSurface(text.data(), text.size())) SDL_FreeSurface(s);
            break;
        }
    }
    qe::AutoreleasePool::getInstance().clear();
    return 0;
}
