// The statistics page from the start menu and the level list of the play screen, as a player
// uses them: every figure of a statistics row in its own place and wholly in view, the slider
// beside the list following a drag of the list and scrolling it when dragged itself, and the
// level list marking the level being played. Fixed frame step.
#include <gtest/gtest.h>

#include <fstream>

#include "challenge/HeroRank.h"
#include "challenge/HeroRankTags.h"
#include "challenge/ListSlider.h"
#include "challenge/SetUpLayer.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "persistence/RecordCodec.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace chessgame {
namespace {

class SidePanels : public FixedStepGame {
protected:
    HeroRank* statistics() const {
        qe::Scene* s = driver.runningScene();
        qe::Node* menu = s ? s->getChildByTag(startui_tags::kStartLayer) : nullptr;
        return menu ? dynamic_cast<HeroRank*>(menu->getChildByTag(startui_tags::kStatisticsPanel)) : nullptr;
    }
    void openStatistics(const persistence::HeroRankTable& table) {
        const std::vector<uint8_t> bytes = persistence::encodeHeroRank(table);
        std::ofstream(dir + "/" + SaveFileManager::kHeroRankFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        launchOnFixedStep();
        tapTag(startui_tags::kStatistics);
        ASSERT_TRUE(waitFrames([&] { return statistics() != nullptr; }, 60)) << "no statistics page";
        // The page fades in; let it settle.
        for (int i = 0; i < 150; ++i) frame();
        list = dynamic_cast<qe::ui::ListView*>(
            qe::ui::Helper::seekWidgetByName(statistics()->getRoot(), herorank_tags::kList));
        slider = dynamic_cast<qe::ui::Slider*>(
            qe::ui::Helper::seekWidgetByName(statistics()->getRoot(), herorank_tags::kSlider));
        ASSERT_TRUE(list && slider);
    }
    qe::Rect worldBox(const qe::Node* n) const {
        qe::Rect box = n->getBoundingBox();
        qe::Vec2 a = n->getParent()->convertToWorldSpace(box.origin);
        qe::Vec2 b = n->getParent()->convertToWorldSpace(box.origin + qe::Vec2{box.size.width, box.size.height});
        return qe::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    }
    qe::Vec2 centreOf(const qe::Node* n) const {
        qe::Rect r = worldBox(n);
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    qe::ui::ListView* list = nullptr;
    qe::ui::Slider* slider = nullptr;
};

TEST_F(SidePanels, StatisticsRowsShowEveryFigureApart) {
    persistence::HeroRankTable table{};
    table[0] = 3;  // level 1: 3 wins, 1 loss -> 75
    table[1] = 1;
    table[size_t(persistence::kHeroRankTwoPlayersRow * 3)] = 4;  // two players: red won 4, black 2
    table[size_t(persistence::kHeroRankTwoPlayersRow * 3 + 1)] = 2;
    for (int c = 0; c < 3; ++c) table[size_t(6 * 3 + c)] = persistence::kHeroRankMaxCount;  // the widest counts
    openStatistics(table);

    const char* parts[] = {herorank_tags::kRowName, herorank_tags::kWins, herorank_tags::kLosses,
                           herorank_tags::kDraws,   herorank_tags::kRate, herorank_tags::kPercentSign};
    ASSERT_EQ(list->getItems().size(), 13u);
    for (size_t r = 0; r < list->getItems().size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        qe::Node* row = list->getItems()[r];
        const qe::Rect whole{0, 0, row->getContentSize().width, row->getContentSize().height};
        std::vector<qe::Rect> boxes;
        for (const char* part : parts) {
            qe::Node* n = row->getChildByName(part);
            ASSERT_NE(n, nullptr) << part;
            qe::Rect box = n->getBoundingBox();
            EXPECT_TRUE(whole.containsPoint(box.origin) &&
                        whole.containsPoint(box.origin + qe::Vec2{box.size.width, box.size.height}))
                << part << " sticks out of its row";
            for (size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE(boxes[i].intersectsRect(box)) << part << " lies on " << parts[i];
            boxes.push_back(box);
        }
    }
    auto text = [&](size_t r, const char* part) { return Driver::textOf(list->getItems()[r]->getChildByName(part)); };
    EXPECT_EQ(text(1, herorank_tags::kRate), "75");
    EXPECT_EQ(text(0, herorank_tags::kWins), std::to_string(3 + 4 + persistence::kHeroRankMaxCount)) << "the total";
    EXPECT_EQ(text(7, herorank_tags::kDraws), std::to_string(persistence::kHeroRankMaxCount));
    // Two players have their row under the levels, before the puzzle catalogues.
    EXPECT_EQ(text(8, herorank_tags::kWins), "4");
    EXPECT_EQ(text(8, herorank_tags::kLosses), "2");
    EXPECT_EQ(text(9, herorank_tags::kWins), "0") << "killer laws";

    // The first row is wholly in view at the top of the list.
    const qe::Rect view = worldBox(list);
    const qe::Rect first = worldBox(list->getItems()[0]);
    EXPECT_LE(first.origin.y + first.size.height, view.origin.y + view.size.height + 0.5f);
    EXPECT_GE(first.origin.y, view.origin.y);
}

TEST_F(SidePanels, StatisticsSliderFollowsAndDrivesTheList) {
    openStatistics(persistence::HeroRankTable{});
    EXPECT_EQ(slider->getPercent(), 0) << "the top row shows";

    // A drag of the list upwards shows later rows; the slider follows.
    const qe::Rect view = worldBox(list);
    const qe::Vec2 mid{view.origin.x + view.size.width / 2, view.origin.y + view.size.height / 2};
    driver.press(mid);
    frame();
    for (int i = 1; i <= 20; ++i) {
        driver.move(mid + qe::Vec2{0.f, 15.f * float(i)});
        frame();
    }
    driver.release(mid + qe::Vec2{0.f, 300.f});
    for (int i = 0; i < 120; ++i) frame();
    const float scrolled = ListSlider::percentOf(list);
    EXPECT_GT(scrolled, 5.f) << "the list did not scroll";
    EXPECT_EQ(slider->getPercent(), int(std::lround(scrolled)));

    // The slider's ball taken from the middle of its bar past its far end scrolls the list to
    // its last row; on the way the list follows the ball.
    const qe::Rect bar = worldBox(slider);
    const float x = bar.origin.x + bar.size.width / 2;
    driver.press(qe::Vec2{x, bar.origin.y + bar.size.height / 2});
    frame();
    EXPECT_NEAR(ListSlider::percentOf(list), 50.f, 2.f);
    for (float y = bar.origin.y + bar.size.height / 2; y > bar.origin.y - 40.f; y -= 40.f) {
        driver.move(qe::Vec2{x, y});
        frame();
        EXPECT_NEAR(ListSlider::percentOf(list), float(slider->getPercent()), 1.f);
    }
    driver.release(qe::Vec2{x, bar.origin.y - 40.f});
    frame();
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_FLOAT_EQ(ListSlider::percentOf(list), 100.f);
    const qe::Rect last = worldBox(list->getItems().back());
    EXPECT_GE(last.origin.y, view.origin.y - 0.5f) << "the last row shows";
}

TEST_F(SidePanels, LevelListMarksTheCurrentLevel) {
    for (int level : {1, 4, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", level);
        qe::SettingsStore::getInstance().flush();
        launchOnFixedStep();
        tapTag(startui_tags::kComputerGame);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 60));
        for (int i = 0; i < 30; ++i) frame();
        tapTag(playui_tags::kLevelButton);
        ASSERT_TRUE(waitFrames([&] { return play()->getChildByTag(playui_tags::kSetUpLayer) != nullptr; }, 60));
        for (int i = 0; i < 150; ++i) frame();
        qe::Node* marker = driver.findNode(tagRef(setup_tags::kLevelMarker));
        ASSERT_NE(marker, nullptr) << "no marker in view";
        // Beside its level's button, on the same line and clear of it.
        for (int lv = 1; lv <= 7; ++lv) {
            qe::ui::Widget* button = driver.findTouchableWidget(tagRef(setup_tags::kLevelButtons[lv]));
            ASSERT_NE(button, nullptr);
            const qe::Rect b = worldBox(button), m = worldBox(marker);
            const bool sameLine = std::abs(centreOf(button).y - centreOf(marker).y) < 1.f;
            EXPECT_EQ(sameLine, lv == level) << "level " << lv;
            EXPECT_FALSE(b.intersectsRect(m)) << "the marker covers level " << lv;
        }
        driver.shutdown();
        app.reset();
        resetProcessState();
    }
}

}  // namespace
}  // namespace chessgame
