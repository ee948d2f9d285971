#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace qe {

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        QE_LOGE("Ref::release on a dead object %p", static_cast<void*>(this));
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* o : batch) o->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace qe
