#pragma once
// Pages side by side (or stacked), one filling the view at a time. A drag moves them with the
// finger; on release the view settles on the nearest page, or on the next one when the drag
// went far or fast enough. Changing page reports TURNING.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace qe::ui {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING = 0 };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kTurnSeconds = 0.3f;

    static PageView* create();
    bool init() override;
    std::string getDescription() const override { return "PageView"; }

    // HORIZONTAL (default) or VERTICAL; pages run left to right or top to bottom.
    void setDirection(Direction d) override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;
    Widget* getPage(ssize_t index) const;
    size_t getPageCount() const { return getPages().size(); }

    // Animated; TURNING is reported when the page changes.
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float seconds);
    void scrollToItem(ssize_t index) { scrollToPage(index); }
    // At once, without an event.
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return current_; }
    ssize_t getCurPageIndex() const { return current_; }
    // Fraction of the view a drag must cover to turn the page (default 0.15).
    void setCustomScrollThreshold(float fraction) { threshold_ = fraction; }

    void addEventListener(const ccPageViewCallback& callback) { pageListener_ = callback; }
    using ScrollView::addEventListener;

    // Widgets added as children become pages.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override { removeAllPages(); }
    void removeAllChildrenWithCleanup(bool) override { removeAllPages(); }

protected:
    void handleRelease(const Vec2& worldPoint) override;
    void onAutoScrollEnded() override;
    void onSizeChanged() override;

private:
    void doLayout();
    Vec2 positionForPage(ssize_t index) const;
    void settleOn(ssize_t index, float seconds);

    ssize_t current_ = 0;
    ssize_t target_ = 0;
    float threshold_ = 0.15f;
    ccPageViewCallback pageListener_;
};

}  // namespace qe::ui
