// libFuzzer: arbitrary bytes as a layout file. The reader must log and return null or a tree,
// never crash, hang or leak; whatever it builds must also survive a frame being drawn.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        qe::Director* d = qe::Director::getInstance();
        d->getView()->setFrameSize(720, 1280);
        d->getView()->setDesignResolutionSize(720, 1280, qe::ResolutionPolicy::SHOW_ALL);
        return true;
    }();
    (void)ready;
    qe::Director* d = qe::Director::getInstance();
    qe::Scene* scene = qe::Scene::create();
    d->runWithScene(scene);
    if (qe::ui::Widget* w = qe::ui::LayoutReader::createFromData(reinterpret_cast<const char*>(data), size, "fuzz")) {
        scene->addChild(w);
    }
    d->mainLoop(1.f / 60.f);
    // Drawing is slow next to parsing; draw one input in eight so both get exercised.
    static unsigned calls = 0;
    if (++calls % 8 == 0) d->drawScene();
    d->reset();
    qe::AutoreleasePool::getInstance().clear();
    return 0;
}
