#pragma once
// The one place main() gets its application from, so the desktop binary, the headless driver
// and the tests all start the same application.
#include <memory>

#include "app/AppOptions.h"

namespace qe {
class ApplicationDelegate;
}

std::unique_ptr<qe::ApplicationDelegate> createAppDelegate(const AppOptions& options);

// The engine showcase (--showcase): every kind of widget, actions and a layout file on one
// screen; automation scripts check the engine with it.
std::unique_ptr<qe::ApplicationDelegate> createShowcaseDelegate(const AppOptions& options);
