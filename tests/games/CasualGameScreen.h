#pragma once
// A casual game opened from the hall the way a player does it, over CasualAppFixture: the shared
// falling-blocks settings start fresh, the random draws are fixed, and the first-visit guide can
// be tapped away.
#include <cstdlib>
#include <string>

#include "games/falling/TetrisConfig.h"
#include "games/hall/HallTags.h"
#include "tests/games/CasualAppFixture.h"

class CasualGameScreen : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        TetrisConfig::resetInstance();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        TetrisConfig::resetInstance();
    }

    static qe::testing::NodeRef byName(const std::string& name) {
        qe::testing::NodeRef r;
        r.name = name;
        return r;
    }

    // From the start menu through the hall's button `hallTag` into the scene `sceneTag`.
    void openFromHall(int hallTag, int sceneTag, long seed) {
        launch();
        srand48(seed);
        ASSERT_TRUE(driver.tapWidget(qe::testing::NodeRef::ofTag(588)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        ASSERT_TRUE(driver.tapWidget(qe::testing::NodeRef::ofTag(hallTag)));
        ASSERT_TRUE(waitScene(sceneTag));
        driver.step(2);
    }

    // Taps through the guide pages named `guide` until the guide is gone.
    void closeGuide(const std::string& guide) {
        for (int i = 0; i < 10 && driver.findNode(byName(guide)); ++i) {
            driver.tap({360, 640});
            driver.step(30);
        }
        ASSERT_EQ(driver.findNode(byName(guide)), nullptr);
    }

    template <class T>
    static T* child(qe::Node* parent) {
        if (!parent) return nullptr;
        for (qe::Node* n : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
};
