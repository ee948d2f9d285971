// The recommended games as a player meets them, through the headless driver against a real
// loopback HTTP server (the sample texts and pictures of resources/remoteparams) and an
// in-process rankd serving the sample app list: the start menu's game-centre, follow-us and
// recommended-apps buttons (the follow page through its scene) open their pages with the served items and pictures; a relaunch with
// both servers gone shows what was kept; broken answers leave the pages empty but working.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../games/CasualAppFixture.h"
#include "../net/NetTestSupport.h"
#include "app/StartUITags.h"
#include "earn/ComWeixinScene.h"
#include "earn/EarnPageTags.h"
#include "engine/platform/HttpClient.h"
#include "rewards/CMoreExcitingScene.h"
#include "rewards/CMoreGameLayer.h"
#include "rewards/ComWeixin.h"
#include "rewards/MoreGameTags.h"
#include "rewards/logic/VelCommonParamGet.h"
#include "server/rankd/SeedFile.h"
#include "tests/support/LoopbackHttpServer.h"

using ns_common::VelCommonParamGet;
using qe::testing::NodeRef;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MoreGameScreens : public CasualAppFixture {
protected:
    enum class Serve { Files, Status500, ShortBody, HiddenCentre };

    void SetUp() override {
        CasualAppFixture::SetUp();
        const char* res = std::getenv("QELVAR_RESOURCES");
        ASSERT_NE(res, nullptr);
        samples = std::string(res) + "/remoteparams";
        http = std::make_unique<testsupport::LoopbackHttpServer>(
            [this](const testsupport::HttpRequest& r) { return answer(r); });
        rankd = std::make_unique<nettest::Rankd>(rankdDir.file("rankd.db"));
        ASSERT_TRUE(rankd->started());
        std::string err;
        ASSERT_TRUE(rankd::loadSeedText(local(readFile(samples + "/seed.tsv")), rankd->storage(), err)) << err;
        nettest::useShortTimeouts(400);
        pointAt(rankd->appPort());
        store().setStringForKey(VelCommonParamGet::kSettingGameCenterUrl, http->url("/gamecenter.txt"));
        store().setStringForKey(VelCommonParamGet::kSettingFollowUrl, http->url("/followaccount.txt"));
        launch();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        VelCommonParamGet::resetInstance();
    }

    void pointAt(uint16_t appPort) {
        host::DesktopHostConfig cfg;
        cfg.appInfoServer = "127.0.0.1";
        cfg.appInfoPort = appPort;
        useHost(cfg);
    }
    // The samples name the documented local server; this test's server has another port.
    std::string local(std::string text) const {
        const std::string documented = "127.0.0.1:8000", ours = "127.0.0.1:" + std::to_string(http->port());
        for (size_t at = 0; (at = text.find(documented, at)) != std::string::npos; at += ours.size())
            text.replace(at, documented.size(), ours);
        return text;
    }
    std::string answer(const testsupport::HttpRequest& r) {
        std::string body = r.path.find("..") == std::string::npos ? readFile(samples + r.path) : "";
        if (r.path.ends_with(".txt")) body = local(body);
        switch (serve.load()) {
            case Serve::Status500: return testsupport::httpAnswer(500, body);
            case Serve::ShortBody:
                return testsupport::httpAnswer(200, body.substr(0, body.size() / 2), long(body.size()));
            case Serve::HiddenCentre:
                if (r.path == "/gamecenter.txt") return testsupport::httpAnswer(200, "version:0;");
                break;
            case Serve::Files: break;
        }
        return body.empty() ? testsupport::httpAnswer(404, "") : testsupport::httpAnswer(200, body);
    }

    qe::Node* startLayer() const {
        qe::Scene* s = driver.runningScene();
        return s && s->getTag() == startui_tags::kStartScene ? s->getChildByTag(startui_tags::kStartLayer) : nullptr;
    }
    template <class T>
    T* popup(int tag) const {
        qe::Node* layer = startLayer();
        auto* p = layer ? dynamic_cast<T*>(layer->getChildByTag(tag)) : nullptr;
        return p && !p->isFinished() ? p : nullptr;
    }
    // The follow page in the follow-account scene, while it is open.
    ns_common::ComWeixin* followPage() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != earn_scene_tags::kWeixinScene) return nullptr;
        auto* p = dynamic_cast<ns_common::ComWeixin*>(s->getChildByTag(earn_scene_tags::kPage));
        return p && !p->isFinished() ? p : nullptr;
    }
    ns_common::CMoreExcitingLayer* recommended() const {
        qe::Scene* s = driver.runningScene();
        auto* scene = dynamic_cast<ns_common::CMoreExcitingScene*>(s);
        return scene ? scene->layer() : nullptr;
    }
    static bool allPicturesStored() {
        for (const char* name : {"1_s.png", "1_l.png", "2_s.png", "2_l.png", "3_s.png", "3_l.png", "weixin.png"})
            if (VelCommonParamGet::storedPicture(name).empty()) return false;
        return VelCommonParamGet::getInstance()->followName() == "qelvar_official";
    }
    std::string text(int tag) const {
        qe::Node* n = driver.findNode(NodeRef::ofTag(tag));
        return n ? qe::testing::Driver::textOf(n).value_or("") : "";
    }

    // The three pages as the served samples fill them.
    void checkPagesFilled() {
        using namespace startui_tags;
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kGameCentreButton)));
        auto* centre = popup<ns_common::CMoreGameLayer>(kGameCentrePopup);
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->shownPackages(),
                  (std::vector<std::string>{"com.qelvar.blockgarden", "com.qelvar.starpop", "com.qelvar.hextiles"}));
        EXPECT_EQ(centre->picturesShown(), 3);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(more_game_tags::kFirstItem + 1)));
        ASSERT_FALSE(desktop->snapshot().storePages.empty());
        EXPECT_EQ(desktop->snapshot().storePages.back(), "com.qelvar.starpop");
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(more_game_tags::kClose)));
        driver.step(2);
        EXPECT_EQ(popup<ns_common::CMoreGameLayer>(kGameCentrePopup), nullptr);

        // The follow page (the start menu's button for it is for Chinese players only).
        EXPECT_EQ(driver.findNode(NodeRef::parse("btn_weixin")), nullptr);
        ASSERT_TRUE(ComWeixinScene::open());
        driver.step(2);
        auto* follow = followPage();
        ASSERT_NE(follow, nullptr);
        EXPECT_TRUE(follow->showsPicture());
        EXPECT_EQ(text(weixin_tags::kName), "Account: qelvar_official");
        driver.pressBack();
        driver.step(2);
        EXPECT_EQ(followPage(), nullptr);
        EXPECT_EQ(sceneTag(), kStartScene) << "the back key closed the page, not the menu";
        EXPECT_EQ(desktop->snapshot().exitDialogs, 0);
    }
    void checkRecommended(const std::vector<std::string>& names) {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kMoreGames)));
        ASSERT_TRUE(waitScene(more_exciting_tags::kScene));
        ASSERT_TRUE(waitReal([&] {
            auto* page = recommended();
            return page && page->answered() && page->picturesShown() == int(names.size());
        }));
        std::vector<std::string> shown;
        for (const RecommendApp& a : recommended()->shownApps()) shown.push_back(a.name);
        EXPECT_EQ(shown, names);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(more_exciting_tags::kFirstDownload + 1)));
        ASSERT_FALSE(desktop->snapshot().urls.empty());
        EXPECT_EQ(desktop->snapshot().urls.back(), http->url("/get/colourfall"));
        driver.pressBack();
        ASSERT_TRUE(waitScene(startui_tags::kStartScene));
    }

    std::string samples;
    nettest::TempDir rankdDir;
    std::unique_ptr<testsupport::LoopbackHttpServer> http;
    std::unique_ptr<nettest::Rankd> rankd;
    std::atomic<Serve> serve{Serve::Files};
};

TEST_F(MoreGameScreens, StartMenuButtonsOpenThePagesWithTheServedItemsAndPictures) {
    ASSERT_TRUE(waitReal(allPicturesStored)) << "the day's fetch stores every picture";
    checkPagesFilled();
    checkRecommended({"Night Chess", "Colour Fall"});
    EXPECT_FALSE(toasted("Coming soon"));
    std::string analytics = readFile(dir + "/analytics.log");
    EXPECT_NE(analytics.find("MoreExcitingScene"), std::string::npos);
    EXPECT_NE(analytics.find("ClickMoreExciting"), std::string::npos);

    // Quit and relaunch with both servers gone: the kept texts, pictures and apps show.
    http.reset();
    rankd.reset();
    pointAt(nettest::refusedPort());
    relaunch();
    checkPagesFilled();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kMoreGames)));
    ASSERT_TRUE(waitScene(more_exciting_tags::kScene));
    ASSERT_TRUE(waitReal([&] { return recommended() && recommended()->answered(); }));
    EXPECT_EQ(recommended()->shownApps().size(), 2u);
    EXPECT_EQ(recommended()->picturesShown(), 2);
}

TEST_F(MoreGameScreens, LeavingThePagesEarlyAndGoingToTheBackgroundIsHarmless) {
    // The page is left before the app list can arrive, then opened again.
    driver.step(2);  // the menu shows button 125 on its first frame
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kMoreGames)));
    ASSERT_TRUE(waitScene(more_exciting_tags::kScene));
    driver.pressBack();
    ASSERT_TRUE(waitScene(startui_tags::kStartScene));
    driver.enterBackground();
    driver.step(3);
    driver.enterForeground();
    ASSERT_TRUE(waitReal(allPicturesStored));
    // The game-centre popup open while the pictures arrive, then a tap at its empty part.
    checkRecommended({"Night Chess", "Colour Fall"});
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kGameCentreButton)));
    driver.tap(qe::Vec2{360.f, 300.f});
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(popup<ns_common::CMoreGameLayer>(startui_tags::kGameCentrePopup), nullptr);
    EXPECT_EQ(sceneTag(), startui_tags::kStartScene);
}

TEST_F(MoreGameScreens, BrokenAnswersLeaveThePagesEmptyButWorking) {
    rankd.reset();
    pointAt(nettest::refusedPort());
    for (Serve broken : {Serve::Status500, Serve::ShortBody}) {
        SCOPED_TRACE(int(broken));
        serve = broken;
        relaunch();
        ASSERT_TRUE(waitReal([&] {
            return VelCommonParamGet::getInstance()->requestsSent() >= 2 &&
                   qe::HttpClient::getInstance().pendingCount() == 0;
        }));
        driver.step(5);
        EXPECT_TRUE(VelCommonParamGet::getInstance()->shownGames().empty());
        EXPECT_TRUE(VelCommonParamGet::storedPicture("weixin.png").empty());
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kGameCentreButton)));
        auto* centre = popup<ns_common::CMoreGameLayer>(startui_tags::kGameCentrePopup);
        ASSERT_NE(centre, nullptr);
        EXPECT_TRUE(centre->shownPackages().empty());
        EXPECT_EQ(text(more_game_tags::kEmpty), "No games to show yet");
        driver.pressBack();
        ASSERT_TRUE(ComWeixinScene::open());
        driver.step(2);
        auto* follow = followPage();
        ASSERT_NE(follow, nullptr);
        EXPECT_FALSE(follow->showsPicture());
        EXPECT_EQ(text(weixin_tags::kName), std::string("Account: ") + VelCommonParamGet::kPlaceholderFollowName);
        driver.pressBack();
        driver.step(2);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kMoreGames)));
        ASSERT_TRUE(waitScene(more_exciting_tags::kScene));
        ASSERT_TRUE(waitReal([&] { return recommended() && recommended()->answered(); }));
        EXPECT_TRUE(recommended()->shownApps().empty());
        EXPECT_EQ(text(more_exciting_tags::kEmpty), "Nothing to recommend yet");
        driver.pressBack();
        ASSERT_TRUE(waitScene(startui_tags::kStartScene));
    }
}

TEST_F(MoreGameScreens, VersionZeroHidesTheGameCentreButtonWhileTheMenuIsOpen) {
    ASSERT_TRUE(waitReal(allPicturesStored));
    qe::Node* button = driver.findNode(NodeRef::ofTag(startui_tags::kGameCentreButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    serve = Serve::HiddenCentre;
    clock->advanceDays(1);  // the next day's fetch brings version "0"
    ASSERT_TRUE(waitReal([] { return VelCommonParamGet::getInstance()->isGameCenterHidden(); }));
    driver.advance(1.f);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(driver.tapWidget(NodeRef::ofTag(startui_tags::kGameCentreButton)));
    relaunch();
    button = startLayer() ? startLayer()->getChildByTag(startui_tags::kGameCentreButton) : nullptr;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible()) << "hidden from the cache at the next start";
}

}  // namespace
