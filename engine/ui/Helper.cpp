#include "engine/ui/Helper.h"

namespace qe::ui {

namespace {

template <class Pred>
Widget* seek(Node* node, const Pred& matches) {
    if (!node) return nullptr;
    if (auto* w = dynamic_cast<Widget*>(node); w && matches(w)) return w;
    for (Node* child : node->getChildren()) {
        if (Widget* found = seek(child, matches)) return found;
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) { return seekWidgetByTag(static_cast<Node*>(root), tag); }

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seekWidgetByName(static_cast<Node*>(root), name);
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return seek(root, [&name](Widget* w) { return w->getName() == name; });
}

}  // namespace qe::ui
