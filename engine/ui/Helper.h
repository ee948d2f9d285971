#pragma once
// Finding widgets in a tree loaded from a layout file. Screens wire their buttons by the tags and
// names of the layout, so lookups search the whole subtree, the root included, depth first in
// child order.
#include <string>

#include "engine/ui/Widget.h"

namespace qe::ui {

class Helper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    // The same over any node (a scene holding widgets); only widgets match.
    static Widget* seekWidgetByTag(Node* root, int tag);
    static Widget* seekWidgetByName(Node* root, const std::string& name);
};

}  // namespace qe::ui
