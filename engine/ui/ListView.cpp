#include "engine/ui/ListView.h"

#include <algorithm>

namespace qe::ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    return true;
}

void ListView::setDirection(Direction d) {
    // A list runs one way only.
    if (d == Direction::BOTH || d == Direction::NONE) d = Direction::VERTICAL;
    ScrollView::setDirection(d);
    if (d == Direction::VERTICAL &&
        (gravity_ == Gravity::TOP || gravity_ == Gravity::BOTTOM || gravity_ == Gravity::CENTER_VERTICAL)) {
        gravity_ = Gravity::CENTER_HORIZONTAL;
    } else if (d == Direction::HORIZONTAL &&
               (gravity_ == Gravity::LEFT || gravity_ == Gravity::RIGHT || gravity_ == Gravity::CENTER_HORIZONTAL)) {
        gravity_ = Gravity::CENTER_VERTICAL;
    }
    doLayout();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> items;
    for (Node* n : inner_->getChildren()) {
        if (auto* w = dynamic_cast<Widget*>(n)) items.push_back(w);
    }
    return items;
}

Widget* ListView::getItem(ssize_t index) const {
    auto items = getItems();
    if (index < 0 || size_t(index) >= items.size()) return nullptr;
    return items[size_t(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    auto items = getItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : ssize_t(it - items.begin());
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item || item->getParent()) return;
    inner_->addChild(item);
    doLayout();
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item || item->getParent()) return;
    auto items = getItems();
    if (index < 0 || size_t(index) >= items.size()) {
        pushBackCustomItem(item);
        return;
    }
    // Children keep the order they were added in; re-add the ones after the new item.
    std::vector<RefPtr<Widget>> after(items.begin() + index, items.end());
    for (auto& w : after) inner_->removeChild(w.get(), false);
    inner_->addChild(item);
    for (auto& w : after) inner_->addChild(w.get(), w->getLocalZOrder());
    doLayout();
}

void ListView::pushBackDefaultItem() {
    if (!itemFactory_) return;
    pushBackCustomItem(itemFactory_());
}

void ListView::removeItem(ssize_t index) {
    Widget* w = getItem(index);
    if (!w) return;
    inner_->removeChild(w, true);
    if (selectedIndex_ == index) selectedIndex_ = -1;
    doLayout();
}

void ListView::removeLastItem() { removeItem(ssize_t(getItems().size()) - 1); }

void ListView::removeAllItems() {
    inner_->removeAllChildren();
    selectedIndex_ = -1;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    if (!inner_ || layingOut_) return;
    layingOut_ = true;
    auto items = getItems();
    const Size view = getContentSize();
    bool vertical = direction_ != Direction::HORIZONTAL;
    float total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Size s = items[i]->getContentSize();
        total += vertical ? s.height * std::abs(items[i]->getScaleY()) : s.width * std::abs(items[i]->getScaleX());
        if (i + 1 < items.size()) total += margin_;
    }
    Size inner =
        vertical ? Size(view.width, std::max(total, view.height)) : Size(std::max(total, view.width), view.height);
    setInnerContainerSize(inner);
    inner = inner_->getContentSize();
    float cursor = vertical ? inner.height : 0;
    for (Widget* w : items) {
        Size s(w->getContentSize().width * std::abs(w->getScaleX()),
               w->getContentSize().height * std::abs(w->getScaleY()));
        Vec2 a = w->getAnchorPoint();
        float x = 0, y = 0;
        if (vertical) {
            y = cursor - s.height + a.y * s.height;
            cursor -= s.height + margin_;
            switch (gravity_) {
                case Gravity::LEFT: x = a.x * s.width; break;
                case Gravity::RIGHT: x = inner.width - s.width + a.x * s.width; break;
                default: x = (inner.width - s.width) / 2 + a.x * s.width; break;
            }
        } else {
            x = cursor + a.x * s.width;
            cursor += s.width + margin_;
            switch (gravity_) {
                case Gravity::BOTTOM: y = a.y * s.height; break;
                case Gravity::TOP: y = inner.height - s.height + a.y * s.height; break;
                default: y = (inner.height - s.height) / 2 + a.y * s.height; break;
            }
        }
        w->setPosition(Vec2(x, y));
    }
    layingOut_ = false;
}

void ListView::jumpToItem(ssize_t index) {
    Widget* w = getItem(index);
    if (!w) return;
    Size s = w->getContentSize();
    Vec2 a = w->getAnchorPoint();
    Vec2 p = inner_->getPosition();
    if (direction_ != Direction::HORIZONTAL) {
        float itemTop = w->getPositionY() + (1 - a.y) * s.height * std::abs(w->getScaleY());
        p.y = getContentSize().height - itemTop;
    } else {
        float itemLeft = w->getPositionX() - a.x * s.width * std::abs(w->getScaleX());
        p.x = -itemLeft;
    }
    setInnerPosition(clampPosition(p));
}

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ListView::addChild(Node* child, int z) {
    if (!child) return;
    inner_->addChild(child, z);
    doLayout();
}

void ListView::addChild(Node* child, int z, int tag) {
    if (!child) return;
    inner_->addChild(child, z, tag);
    doLayout();
}

void ListView::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    inner_->addChild(child, z, name);
    doLayout();
}

ssize_t ListView::itemIndexOf(Node* descendant) const {
    Node* n = descendant;
    while (n && n->getParent() != inner_) n = n->getParent();
    if (!n) return -1;
    return getIndex(dynamic_cast<Widget*>(n));
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint) {
    ScrollView::interceptTouchEvent(event, sender, worldPoint);
    if (!isTouchEnabled() || !isEnabled()) return;
    if (event == TouchEventType::BEGAN) {
        ssize_t i = itemIndexOf(sender);
        pressedOnItem_ = i >= 0;
        if (pressedOnItem_) {
            selectedIndex_ = i;
            if (auto l = listListener_) l(this, EventType::ON_SELECTED_ITEM_START);
        }
    } else if (event == TouchEventType::ENDED) {
        // A drag is a scroll, not a choice (pressedOnItem_ was cleared when it began).
        if (pressedOnItem_) {
            if (auto l = listListener_) l(this, EventType::ON_SELECTED_ITEM_END);
        }
        pressedOnItem_ = false;
    } else if (event == TouchEventType::CANCELED) {
        pressedOnItem_ = false;
    } else if (event == TouchEventType::MOVED && isScrolling()) {
        pressedOnItem_ = false;
    }
}

}  // namespace qe::ui
