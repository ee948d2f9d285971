#pragma once
// A scroll view whose children are items laid out in a column (or a row), top to bottom (left
// to right), with an optional margin between them. The inner container follows the items.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace qe::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    bool init() override;
    std::string getDescription() const override { return "ListView"; }

    void setDirection(Direction d) override;
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    // A copy of the model is not possible for arbitrary widgets, so the default item is made by
    // a factory.
    void setItemModel(std::function<Widget*()> factory) { itemFactory_ = std::move(factory); }
    void pushBackDefaultItem();
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    std::vector<Widget*> getItems() const;
    ssize_t getIndex(Widget* item) const;
    size_t getItemCount() const { return getItems().size(); }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }
    // Lays the items out again (call after changing an item's size).
    void refreshView() { doLayout(); }
    void doLayout();
    // Scrolls so the item is at the top (left) of the view, as far as the content allows.
    void jumpToItem(ssize_t index);

    ssize_t getCurSelectedIndex() const { return selectedIndex_; }
    void addEventListener(const ccListViewCallback& callback) { listListener_ = callback; }
    using ScrollView::addEventListener;

    // Widgets added as children become items.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override { removeAllItems(); }
    void removeAllChildrenWithCleanup(bool) override { removeAllItems(); }

    void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint) override;

protected:
    void onSizeChanged() override;

private:
    ssize_t itemIndexOf(Node* descendant) const;

    float margin_ = 0;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    ssize_t selectedIndex_ = -1;
    bool pressedOnItem_ = false;
    ccListViewCallback listListener_;
    std::function<Widget*()> itemFactory_;
    bool layingOut_ = false;
};

}  // namespace qe::ui
