// How widgets take touches: the event sequence, release outside, swallowing, what cannot be
// touched, clipping, and the containers that take a drag over from a child.
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"

using namespace qe;
using qe::ui::Widget;
using Ev = Widget::TouchEventType;

namespace {

struct Recorder {
    std::vector<Ev> events;
    int clicks = 0;
    void attach(Widget* w) {
        w->addTouchEventListener([this](Ref*, Ev e) { events.push_back(e); });
        w->addClickEventListener([this](Ref*) { ++clicks; });
    }
};

// A 100 x 100 touchable widget with its bottom-left corner at `corner`.
ui::Widget* box(Node* parent, Vec2 corner, int z = 0) {
    auto* w = ui::Widget::create();
    w->setAnchorPoint(Vec2(0, 0));
    w->setContentSize(Size(100, 100));
    w->setPosition(corner);
    w->setTouchEnabled(true);
    parent->addChild(w, z);
    return w;
}

}  // namespace

class WidgetTouch : public qe::uitest::UiTest {};

TEST_F(WidgetTouch, TapGivesBeganEndedAndOneClick) {
    Recorder r;
    r.attach(box(scene, Vec2(100, 100)));
    touch(TouchPhase::Began, Vec2(150, 150));
    touch(TouchPhase::Moved, Vec2(160, 150));
    touch(TouchPhase::Ended, Vec2(160, 150));
    EXPECT_EQ(r.events, (std::vector<Ev>{Ev::BEGAN, Ev::MOVED, Ev::ENDED}));
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(int(Ev::BEGAN), 0);
    EXPECT_EQ(int(Ev::MOVED), 1);
    EXPECT_EQ(int(Ev::ENDED), 2);
    EXPECT_EQ(int(Ev::CANCELED), 3);
}

TEST_F(WidgetTouch, ReleaseOutsideCancelsWithoutClick) {
    Recorder r;
    Widget* w = box(scene, Vec2(100, 100));
    r.attach(w);
    touch(TouchPhase::Began, Vec2(150, 150));
    touch(TouchPhase::Moved, Vec2(400, 400));
    EXPECT_FALSE(w->isHighlighted());
    touch(TouchPhase::Ended, Vec2(400, 400));
    EXPECT_EQ(r.events, (std::vector<Ev>{Ev::BEGAN, Ev::MOVED, Ev::CANCELED}));
    EXPECT_EQ(r.clicks, 0);
}

TEST_F(WidgetTouch, WhatCannotBeTouched) {
    struct Case {
        const char* what;
        std::function<void(Widget* w, Node* parent)> setup;
    };
    const Case cases[] = {
        {"touch disabled", [](Widget* w, Node*) { w->setTouchEnabled(false); }},
        {"disabled", [](Widget* w, Node*) { w->setEnabled(false); }},
        {"invisible", [](Widget* w, Node*) { w->setVisible(false); }},
        {"invisible parent", [](Widget*, Node* p) { p->setVisible(false); }},
        {"zero size", [](Widget* w, Node*) { w->setContentSize(Size(0, 0)); }},
        {"outside", [](Widget* w, Node*) { w->setPosition(Vec2(500, 500)); }},
        {"outside a clipping parent",
         [](Widget* w, Node* p) {
             auto* clip = static_cast<ui::Layout*>(p);
             clip->setContentSize(Size(20, 20));  // the touch at (150, 150) lies outside it
             clip->setClippingEnabled(true);
             (void)w;
         }},
    };
    for (const auto& c : cases) {
        auto* parent = ui::Layout::create();
        parent->setContentSize(Size(720, 1280));
        scene->addChild(parent);
        Widget* w = box(parent, Vec2(100, 100));
        Recorder r;
        r.attach(w);
        c.setup(w, parent);
        tap(Vec2(150, 150));
        EXPECT_TRUE(r.events.empty()) << c.what;
        parent->removeFromParent();
    }
}

TEST_F(WidgetTouch, FrontWidgetSwallowsUnlessToldNot) {
    Recorder back, front;
    back.attach(box(scene, Vec2(100, 100), 0));
    Widget* f = box(scene, Vec2(120, 120), 1);
    front.attach(f);
    tap(Vec2(150, 150));
    EXPECT_EQ(front.clicks, 1);
    EXPECT_EQ(back.clicks, 0) << "the front widget swallows";

    f->setSwallowTouches(false);
    tap(Vec2(150, 150));
    EXPECT_EQ(front.clicks, 2);
    EXPECT_EQ(back.clicks, 1) << "a non-swallowing widget lets the touch through";

    // Where only the back one lies, it gets the touch.
    tap(Vec2(105, 105));
    EXPECT_EQ(back.clicks, 2);
}

TEST_F(WidgetTouch, HandlerMayRemoveItsWidget) {
    Widget* w = box(scene, Vec2(100, 100));
    int ended = 0;
    w->addTouchEventListener([&](Ref* sender, Ev e) {
        if (e == Ev::ENDED) {
            ++ended;
            static_cast<Node*>(sender)->removeFromParent();
        }
    });
    tap(Vec2(150, 150));
    frame(2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetTouch, ButtonLooksAndTitle) {
    auto* b = ui::Button::create("no/such_picture.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(logged("no/such_picture.png")) << "a missing picture is logged";
    b->setTitleText("OK 好");
    EXPECT_EQ(b->getTitleText(), "OK 好");
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(200, 80));
    b->setPosition(Vec2(360, 640));
    scene->addChild(b);
    Recorder r;
    r.attach(b);
    touch(TouchPhase::Began, Vec2(360, 640));
    EXPECT_TRUE(b->isHighlighted());
    touch(TouchPhase::Ended, Vec2(360, 640));
    EXPECT_EQ(r.clicks, 1);
    b->setEnabled(false);
    tap(Vec2(360, 640));
    EXPECT_EQ(r.clicks, 1) << "a disabled button takes no touches";
    frame();  // drawing every state must not crash
}

TEST_F(WidgetTouch, CheckBoxTogglesOnTapAndReportsNewState) {
    auto* c = ui::CheckBox::create();
    c->setContentSize(Size(60, 60));
    c->setPosition(Vec2(300, 300));
    scene->addChild(c);
    std::vector<ui::CheckBox::EventType> seen;
    bool stateAtEnded = false;
    c->addEventListener([&](Ref*, ui::CheckBox::EventType e) { seen.push_back(e); });
    c->addTouchEventListener([&](Ref*, Ev e) {
        if (e == Ev::ENDED) stateAtEnded = c->isSelected();
    });
    tap(Vec2(300, 300));
    EXPECT_TRUE(c->isSelected());
    EXPECT_TRUE(stateAtEnded);
    tap(Vec2(300, 300));
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(seen, (std::vector<ui::CheckBox::EventType>{ui::CheckBox::EventType::SELECTED,
                                                          ui::CheckBox::EventType::UNSELECTED}));
    // Released outside: no toggle.
    touch(TouchPhase::Began, Vec2(300, 300));
    touch(TouchPhase::Ended, Vec2(600, 600));
    EXPECT_FALSE(c->isSelected());
}

TEST_F(WidgetTouch, SliderFollowsTheFingerAndClamps) {
    auto* s = ui::Slider::create();
    s->setAnchorPoint(Vec2(0, 0.5f));
    s->setContentSize(Size(400, 20));
    s->setPosition(Vec2(100, 500));
    scene->addChild(s);
    int changes = 0;
    s->addEventListener([&](Ref*, ui::Slider::EventType e) {
        if (e == ui::Slider::EventType::ON_PERCENTAGE_CHANGED) ++changes;
    });
    touch(TouchPhase::Began, Vec2(200, 500));
    EXPECT_EQ(s->getPercent(), 25);
    touch(TouchPhase::Moved, Vec2(400, 560));  // off the bar vertically: still dragging
    EXPECT_EQ(s->getPercent(), 75);
    touch(TouchPhase::Moved, Vec2(900, 500));
    EXPECT_EQ(s->getPercent(), 100);
    touch(TouchPhase::Ended, Vec2(900, 500));
    EXPECT_EQ(changes, 3);
    s->setPercent(-5);
    EXPECT_EQ(s->getPercent(), 0);
}

TEST_F(WidgetTouch, DragStartingOnAButtonScrollsTheListInstead) {
    auto* list = ui::ListView::create();
    list->setContentSize(Size(300, 300));
    list->setPosition(Vec2(100, 100));
    list->setBounceEnabled(false);
    list->setInertiaScrollEnabled(false);
    for (int i = 0; i < 10; ++i) {
        auto* b = ui::Button::create();
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(300, 100));
        b->setTag(100 + i);
        list->pushBackCustomItem(b);
    }
    scene->addChild(list);
    list->jumpToTop();
    // Ten rows of 100 in a 300 view: the container starts 700 below the view's bottom.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 950);  // anchor 0.5: centre of the top row

    Recorder first;
    first.attach(list->getItem(0));
    // Row 0 occupies the top 100 units of the view: y 300..400.
    drag(Vec2(250, 350), Vec2(250, 550), 10);
    EXPECT_EQ(first.clicks, 0);
    ASSERT_FALSE(first.events.empty());
    EXPECT_EQ(first.events.front(), Ev::BEGAN);
    EXPECT_EQ(first.events.back(), Ev::CANCELED);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -500) << "moved with the finger";

    // A plain tap on a row still presses it and selects the item.
    ssize_t selected = -2;
    list->addEventListener([&](Ref*, ui::ListView::EventType e) {
        if (e == ui::ListView::EventType::ON_SELECTED_ITEM_END) selected = list->getCurSelectedIndex();
    });
    Recorder third;
    third.attach(list->getItem(3));
    // After scrolling 200, row 3 (content 600..700 from the top) sits at view y 100..200.
    tap(Vec2(250, 250));
    EXPECT_EQ(third.clicks, 1);
    EXPECT_EQ(selected, 3);

    // Without bounce the content stops at its ends.
    drag(Vec2(250, 150), Vec2(250, 1250), 20);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(WidgetTouch, ScrollViewGlidesAndBouncesBack) {
    auto* sv = ui::ScrollView::create();
    sv->setContentSize(Size(300, 300));
    sv->setInnerContainerSize(Size(300, 3000));
    sv->setPosition(Vec2(100, 100));
    scene->addChild(sv);
    sv->jumpToTop();
    const float top = sv->getInnerContainerPosition().y;
    EXPECT_FLOAT_EQ(top, -2700);
    // A fast flick keeps moving after the finger lifts.
    drag(Vec2(250, 150), Vec2(250, 350), 4);
    float atRelease = sv->getInnerContainerPosition().y;
    frame(30);
    EXPECT_GT(sv->getInnerContainerPosition().y, atRelease + 50) << "inertia";
    frame(600);
    EXPECT_FALSE(sv->isAutoScrolling());

    // Pulled down past the top edge it springs back to the edge.
    sv->jumpToTop();
    drag(Vec2(250, 350), Vec2(250, 150), 40);
    EXPECT_LT(sv->getInnerContainerPosition().y, top) << "stretched past the edge";
    frame(120);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, top);

    EXPECT_EQ(sv->getInnerContainer()->getParent(), sv);
    auto* child = ui::Widget::create();
    sv->addChild(child);
    EXPECT_EQ(child->getParent(), sv->getInnerContainer()) << "children go into the inner container";
    sv->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -1350);
}

TEST_F(WidgetTouch, PageViewTurnsOnAFarOrFastDrag) {
    auto* pv = ui::PageView::create();
    pv->setContentSize(Size(400, 300));
    pv->setPosition(Vec2(100, 100));
    for (int i = 0; i < 3; ++i) pv->addPage(ui::Layout::create());
    scene->addChild(pv);
    int turns = 0;
    pv->addEventListener([&](Ref*, ui::PageView::EventType) { ++turns; });
    EXPECT_EQ(pv->getPage(1)->getContentSize().width, 400) << "pages fill the view";

    drag(Vec2(400, 250), Vec2(380, 250), 20);  // short and slow: stays
    frame(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, 0);

    drag(Vec2(400, 250), Vec2(200, 250), 20);  // half a page to the left: next page
    frame(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -400);
    EXPECT_EQ(turns, 1);

    pv->scrollToPage(2);
    frame(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    drag(Vec2(200, 250), Vec2(450, 250), 20);  // a drag to the right goes back one page
    frame(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    pv->setCurrentPageIndex(99);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, 3);
}

TEST_F(WidgetTouch, TextFieldTypingAndLimits) {
    auto* tf = ui::TextField::create("name", "", 30);
    tf->setPosition(Vec2(360, 640));
    tf->ignoreContentAdaptWithSize(false);
    tf->setContentSize(Size(400, 60));
    scene->addChild(tf);
    std::vector<ui::TextField::EventType> seen;
    tf->addEventListener([&](Ref*, ui::TextField::EventType e) { seen.push_back(e); });
    auto* d = Director::getInstance()->getEventDispatcher();

    d->dispatchTextInput("ignored");
    EXPECT_EQ(tf->getString(), "") << "typing goes nowhere until the field is tapped";
    tap(Vec2(360, 640));
    EXPECT_TRUE(tf->isAttached());
    EXPECT_TRUE(Director::getInstance()->getOpenGLView()->isIMEKeyboardOpen());
    d->dispatchTextInput("象棋ab");
    EXPECT_EQ(tf->getString(), "象棋ab");
    d->dispatchKey(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    d->dispatchKey(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    d->dispatchKey(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    EXPECT_EQ(tf->getString(), "象") << "backspace removes whole characters";

    struct Case {
        int max;
        bool bytes;
        const char* start;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {4, false, "", "象棋将帅兵", "象棋将帅"},  // characters
        {4, true, "", "象棋", "象"},               // 3 bytes fit, the second character would not
        {7, true, "a", "象棋将", "a象棋"},         // 1 + 3 + 3 bytes
        {3, false, "abc", "d", "abc"},             // full: nothing more
        {0, false, "",
         "a\x01\x7f"
         "b\xff"
         "c",
         "ab\xef\xbf\xbd"
         "c"},  // controls dropped, bad bytes replaced
    };
    for (const auto& c : cases) {
        tf->setMaxLength(0);
        tf->setString(c.start);
        tf->setMaxLengthInBytes(c.bytes);
        tf->setMaxLength(c.max);
        tf->insertText(c.typed);
        EXPECT_EQ(tf->getString(), c.result) << c.typed << " max " << c.max;
    }

    tf->setMaxLength(0);
    tf->setString("abc");
    tf->setMaxLength(2);
    EXPECT_EQ(tf->getString(), "ab") << "a lower limit cuts existing text";

    tap(Vec2(50, 50));  // elsewhere
    EXPECT_FALSE(tf->isAttached());
    EXPECT_FALSE(Director::getInstance()->getOpenGLView()->isIMEKeyboardOpen());
    EXPECT_EQ(seen.front(), ui::TextField::EventType::ATTACH_WITH_IME);
    EXPECT_EQ(seen.back(), ui::TextField::EventType::DETACH_WITH_IME);

    tap(Vec2(360, 640));
    tf->insertText("x\ny");
    EXPECT_FALSE(tf->isAttached()) << "enter detaches";
    EXPECT_EQ(tf->getString(), "ab");
}

TEST_F(WidgetTouch, ListViewItemsKeepTheirOrderThroughInsertAndRemove) {
    auto* list = ui::ListView::create();
    list->setContentSize(Size(200, 100));
    list->setItemsMargin(5);
    auto item = [](int tag) {
        auto* w = ui::Layout::create();
        w->setContentSize(Size(200, 40));
        w->setTag(tag);
        return w;
    };
    auto tags = [list] {
        std::vector<int> t;
        for (ui::Widget* w : list->getItems()) t.push_back(w->getTag());
        return t;
    };
    list->pushBackCustomItem(item(1));
    list->pushBackCustomItem(item(2));
    list->pushBackCustomItem(item(3));
    list->insertCustomItem(item(9), 1);
    EXPECT_EQ(tags(), (std::vector<int>{1, 9, 2, 3}));
    list->insertCustomItem(item(8), 99);  // past the end: appended
    list->removeItem(0);
    list->removeItem(42);  // no such item: nothing happens
    EXPECT_EQ(tags(), (std::vector<int>{9, 2, 3, 8}));
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
    EXPECT_EQ(list->getItem(-1), nullptr);
    // Four rows of 40 with 5 between: 175 high, laid out from the top in order.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 175);
    for (ssize_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(list->getItem(i)->getPositionY(), 175 - 40 - 45 * float(i)) << i;
    }
    list->removeLastItem();
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 100) << "never smaller than the view";
    EXPECT_NE(list->getInnerContainer(), nullptr);
    list->removeAllChildren();
    EXPECT_EQ(list->getInnerContainer()->getParent(), list) << "the container survives";
}
