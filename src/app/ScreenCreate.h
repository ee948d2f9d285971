#pragma once
// Two-phase construction of a screen, panel or dialog: the caller allocates (constructors may be
// private to the class), init runs, the object is autoreleased; when init fails it is freed and
// null comes back.
#include <utility>

template <class T, class Init>
T* createWith(T* object, Init&& init) {
    if (object && std::forward<Init>(init)(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}
