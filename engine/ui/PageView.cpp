#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace qe::ui {

namespace {
constexpr float kFlickSpeed = 500.f;  // design units per second that turn a page on release
}

PageView* PageView::create() { return createAutoreleased<PageView>(); }

bool PageView::init() {
    if (!ScrollView::init()) return false;
    direction_ = Direction::HORIZONTAL;
    inertia_ = false;
    return true;
}

void PageView::setDirection(Direction d) {
    ScrollView::setDirection(d == Direction::VERTICAL ? Direction::VERTICAL : Direction::HORIZONTAL);
    doLayout();
}

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> pages;
    for (Node* n : inner_->getChildren()) {
        if (auto* w = dynamic_cast<Widget*>(n)) pages.push_back(w);
    }
    return pages;
}

Widget* PageView::getPage(ssize_t index) const {
    auto pages = getPages();
    if (index < 0 || size_t(index) >= pages.size()) return nullptr;
    return pages[size_t(index)];
}

void PageView::addPage(Widget* page) {
    if (!page || page->getParent()) return;
    inner_->addChild(page);
    doLayout();
}

void PageView::insertPage(Widget* page, int index) {
    if (!page || page->getParent()) return;
    auto pages = getPages();
    if (index < 0 || size_t(index) >= pages.size()) {
        addPage(page);
        return;
    }
    std::vector<RefPtr<Widget>> after(pages.begin() + index, pages.end());
    for (auto& w : after) inner_->removeChild(w.get(), false);
    inner_->addChild(page);
    for (auto& w : after) inner_->addChild(w.get(), w->getLocalZOrder());
    if (index <= current_ && pages.size() > 0) ++current_;
    doLayout();
}

void PageView::removePage(Widget* page) {
    auto pages = getPages();
    auto it = std::find(pages.begin(), pages.end(), page);
    if (it != pages.end()) removePageAtIndex(ssize_t(it - pages.begin()));
}

void PageView::removePageAtIndex(ssize_t index) {
    Widget* p = getPage(index);
    if (!p) return;
    inner_->removeChild(p, true);
    if (index < current_) --current_;
    doLayout();
}

void PageView::removeAllPages() {
    inner_->removeAllChildren();
    current_ = target_ = 0;
    doLayout();
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    doLayout();
}

void PageView::doLayout() {
    if (!inner_) return;
    auto pages = getPages();
    const Size view = getContentSize();
    bool vertical = direction_ == Direction::VERTICAL;
    size_t n = std::max<size_t>(pages.size(), 1);
    setInnerContainerSize(vertical ? Size(view.width, view.height * float(n))
                                   : Size(view.width * float(n), view.height));
    const Size inner = inner_->getContentSize();
    for (size_t i = 0; i < pages.size(); ++i) {
        Widget* p = pages[i];
        p->setContentSize(view);
        Vec2 a = p->getAnchorPoint();
        float x = vertical ? 0 : view.width * float(i);
        float y = vertical ? inner.height - view.height * float(i + 1) : 0;
        p->setPosition(Vec2(x + a.x * view.width, y + a.y * view.height));
    }
    if (current_ >= ssize_t(pages.size())) current_ = pages.empty() ? 0 : ssize_t(pages.size()) - 1;
    if (current_ < 0) current_ = 0;
    target_ = current_;
    stopScroll();
    setInnerPosition(positionForPage(current_));
}

Vec2 PageView::positionForPage(ssize_t index) const {
    const Size view = getContentSize();
    if (direction_ == Direction::VERTICAL) {
        // Page 0 is at the top of the inner container.
        return clampPosition(Vec2(0, minPosition().y + view.height * float(index)));
    }
    return clampPosition(Vec2(-view.width * float(index), 0));
}

void PageView::setCurrentPageIndex(ssize_t index) {
    ssize_t n = ssize_t(getPages().size());
    if (n == 0) return;
    current_ = target_ = std::clamp<ssize_t>(index, 0, n - 1);
    stopScroll();
    setInnerPosition(positionForPage(current_));
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, kTurnSeconds); }

void PageView::scrollToPage(ssize_t index, float seconds) {
    ssize_t n = ssize_t(getPages().size());
    if (n == 0) return;
    settleOn(std::clamp<ssize_t>(index, 0, n - 1), seconds);
}

void PageView::settleOn(ssize_t index, float seconds) {
    target_ = index;
    startAutoScroll(positionForPage(index), seconds, true);
}

void PageView::onAutoScrollEnded() {
    if (target_ != current_) {
        current_ = target_;
        if (auto l = pageListener_) l(this, EventType::TURNING);
    }
}

void PageView::handleRelease(const Vec2& worldPoint) {
    if (!pressed_) return;
    handleMove(worldPoint);
    pressed_ = false;
    if (!dragging_) {
        // A press that stopped a turn half way: finish it.
        if (!(inner_->getPosition() == positionForPage(target_))) settleOn(target_, kTurnSeconds);
        return;
    }
    dragging_ = false;
    notify(ScrollView::EventType::SCROLLING_ENDED);
    Vec2 sum;
    for (const Sample& s : samples_) sum += s.delta;
    double span = samples_.empty() ? 0 : clock_ - samples_.front().time;
    samples_.clear();
    float speed = (direction_ == Direction::VERTICAL ? sum.y : sum.x) / float(std::max(span, 1.0 / 60.0));

    const Size view = getContentSize();
    Vec2 here = inner_->getPosition(), home = positionForPage(current_);
    // Positive offset: the content moved right (or up), towards the previous (next) page.
    float offset = direction_ == Direction::VERTICAL ? here.y - home.y : here.x - home.x;
    float extent = direction_ == Direction::VERTICAL ? view.height : view.width;
    ssize_t next = current_;
    int towardsNext = direction_ == Direction::VERTICAL ? (offset > 0 ? 1 : -1) : (offset < 0 ? 1 : -1);
    if (std::abs(offset) >= extent * threshold_ || std::abs(speed) >= kFlickSpeed) {
        next = current_ + towardsNext;
    }
    ssize_t n = ssize_t(getPages().size());
    next = std::clamp<ssize_t>(next, 0, std::max<ssize_t>(n - 1, 0));
    settleOn(next, kTurnSeconds);
}

void PageView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void PageView::addChild(Node* child, int z) {
    if (!child) return;
    inner_->addChild(child, z);
    doLayout();
}

void PageView::addChild(Node* child, int z, int tag) {
    if (!child) return;
    inner_->addChild(child, z, tag);
    doLayout();
}

void PageView::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    inner_->addChild(child, z, name);
    doLayout();
}

}  // namespace qe::ui
