// The ranking screens through the headless driver against a real rankd on loopback: the standings
// around the player with the own row, renaming, the offline message, the name limits, and a
// long hostile answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../games/CasualAppFixture.h"
#include "../net/NetTestSupport.h"
#include "app/AppLang.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "games/hall/logic/GameSet.h"
#include "net/CmdManager.h"
#include "net/GameBaseInfo.h"
#include "rank_ui/ComRankScene.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/RankScene.h"
#include "rank_ui/TextFieldTTFWithCursor.h"

namespace {

using qe::testing::NodeRef;

NodeRef named(const char* name) {
    NodeRef r;
    r.name = name;
    return r;
}

// rankctl, the command-line client, as an operator would run it; returns its output.
std::string rankctl(uint16_t port, const std::string& args) {
    std::string cmd =
        std::string(RANKCTL_BINARY) + " --port " + std::to_string(port) + " --game-id 19 " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

class RankScreen : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        // Each test's game talks to its own server: the worker starts again with the new address.
        stopNet();
        CGameBaseInfo::ResetForTests();
        nettest::useShortTimeouts(400);
    }

    void TearDown() override {
        CasualAppFixture::TearDown();
        stopNet();
    }

    static void stopNet() {
        CGameBaseInfo::Stop();
        ICmdManager::DestroyInstance();  // it keeps the address it was made with
    }

    void pointHostAt(uint16_t port) {
        host::DesktopHostConfig cfg;
        cfg.rankingServer = "127.0.0.1";
        cfg.rankingPort = port;
        useHost(cfg);
    }

    // A player of the casual game seeded with rankctl: a user for the device, a name, a best value.
    void seedPlayer(uint16_t port, const std::string& dev, const std::string& name, int value) {
        std::string made = rankctl(port, "--dev " + dev + " create-user");
        size_t at = made.find("flag=");
        ASSERT_NE(at, std::string::npos) << made;
        std::string flag = std::to_string(std::stoi(made.substr(at + 5)));
        ASSERT_NE(rankctl(port, "--dev " + dev + " --flag " + flag + " rename " + name).find("result=0"),
                  std::string::npos);
        ASSERT_NE(rankctl(port, "--dev " + dev + " --flag " + flag + " set-best " + key() + " " + std::to_string(value))
                      .find("result=0"),
                  std::string::npos);
    }

    // QELVAR_RANK_SHOTS=DIR keeps the screenshots for a person to look at.
    void shot(const std::string& name) {
        const char* keep = std::getenv("QELVAR_RANK_SHOTS");
        driver.screenshot(keep ? std::string(keep) + "/" + name : name);
    }

    static std::string key() { return CNetOper::RankKey(19, CurGameSet.gameId, 0, "rank"); }

    RankLayer* openRankScene() {
        qe::Scene* scene = RankScene::createScene();
        if (!scene) return nullptr;
        qe::Director::getInstance()->pushScene(scene);
        driver.step(2);
        return dynamic_cast<RankLayer*>(scene->getChildByTag(rank_layout::kRankLayerTag));
    }

    std::string rowText(int index, const char* part) const {
        qe::Node* r = driver.findNode(NodeRef::ofTag(rank_layout::kRowTagBase + index));
        if (!r) return "<no row>";
        qe::Node* child = r->getChildByName(part);
        auto text = child ? qe::testing::Driver::textOf(child) : std::nullopt;
        return text.value_or("<no text>");
    }
};

TEST_F(RankScreen, StandingsAroundThePlayerAndRename) {
    nettest::TempDir db;
    nettest::Rankd server(db.file("rankd.db"));
    ASSERT_TRUE(server.started());
    const char* names[] = {"Ada", "Bo", "Cy", "Di", "Ed"};
    int values[] = {900, 800, 700, 600, 500};
    for (int i = 0; i < 5; ++i) seedPlayer(server.port(), std::string("dev-") + names[i], names[i], values[i]);

    pointHostAt(server.port());
    launch();
    // The game makes its ranking identity at launch, then submits its best value.
    ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    _best_value best{};
    best.category = CurGameSet.gameId;
    best.hurdle = 0;
    best.value = 850;
    std::snprintf(best.tabName, sizeof best.tabName, "rank");
    best.order = '1';
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&best, 1), 0);
    CNetOper* net = CNetOper::GetInstance();
    ASSERT_TRUE(waitReal([net] {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        return !net->m_lstSetValue.empty();
    }));

    RankLayer* layer = openRankScene();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(waitReal([layer] { return layer->rowCount() == 6; }));
    EXPECT_EQ(driver.findNode(named(rank_layout::kStateLabel)), nullptr);
    EXPECT_EQ(rowText(0, rank_layout::kRowName), "Ada");
    // Ranked 2: the second-place medal on the own row, and the three own labels.
    qe::Node* own = driver.findNode(NodeRef::ofTag(rank_layout::kRowTagBase + 1));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(dynamic_cast<qe::Sprite*>(own->getChildByName(rank_layout::kRowMark)), nullptr);
    EXPECT_EQ(rowText(1, rank_layout::kRowValue), "850");
    EXPECT_EQ(driver.labelText(named(rank_layout::kMyRank)), std::string("2"));
    EXPECT_EQ(driver.labelText(named(rank_layout::kMyScore)), std::string("850"));
    EXPECT_EQ(rowText(5, rank_layout::kRowName), "Ed");
    shot("rank_standings.png");

    // No name yet: a hint under the rename button, gone once the server has taken one.
    EXPECT_NE(driver.findNode(named(rank_layout::kNoNameHint)), nullptr);
    // Rename through the editor; the server keeps the new name.
    ASSERT_TRUE(driver.tapWidget(named(rank_layout::kModifyName)));
    driver.advance(0.3f);
    driver.typeText("Neo");
    shot("rank_rename.png");
    ASSERT_TRUE(driver.tapWidget(named(rank_layout::kSure)));
    EXPECT_EQ(driver.labelText(named(rank_layout::kMyName)), std::string("Neo"));
    EXPECT_EQ(rowText(1, rank_layout::kRowName), "Neo");  // the own row too, not "----"
    ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameUserName() == "Neo"; }));
    ASSERT_TRUE(waitReal([&] { return driver.findNode(named(rank_layout::kNoNameHint)) == nullptr; }));
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));

    layer = openRankScene();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(waitReal([layer] { return layer->rowCount() == 6; }));
    EXPECT_EQ(rowText(1, rank_layout::kRowName), "Neo");
}

TEST_F(RankScreen, WithoutAServerTheScreenSaysSoAndLeaves) {
    pointHostAt(nettest::refusedPort());
    launch();
    RankLayer* layer = openRankScene();
    ASSERT_NE(layer, nullptr);
    // The request waits behind the identity, whose creation fails: then the screen says offline.
    ASSERT_TRUE(waitReal(
        [&] { return driver.labelText(named(rank_layout::kStateLabel)) == std::string(Ln_Rank_Offline); }, 10.f));
    EXPECT_EQ(layer->rowCount(), 0u);
    shot("rank_offline.png");
    driver.pressBack();
    EXPECT_TRUE(waitScene(0));
}

TEST_F(RankScreen, NameLimitsInBytes) {
    pointHostAt(nettest::refusedPort());
    launch();
    struct Case {
        bool common;
        std::string typed;
        bool accepted;
    } cases[] = {
        {true, std::string(31, 'a'), false},  // ComRankScene: 30 bytes at most
        {true, std::string(30, 'a'), true},
        {false, std::string(24, 'b'), true},  // RankScene: 24
        {false, std::string(25, 'b'), false},
        {false, "\xE6\x9D\x8E\xE5\x9B\x9B\xE7\x8E\x8B\xE4\xBA\x94\xE8\xB5\xB5\xE5\x85\xAD\xE5\xAD\x99\xE4\xB8\x83",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qe::Scene* scene =
            c.common ? ComRankScene::createScene("rank", CurGameSet.gameId, 0, qe::Color3B::WHITE, qe::Color3B::YELLOW)
                     : RankScene::createScene();
        ASSERT_NE(scene, nullptr);
        qe::Director::getInstance()->pushScene(scene);
        driver.step(2);
        size_t toastsBefore = toastCount();
        ASSERT_TRUE(driver.tapWidget(named(rank_layout::kModifyName)));
        driver.advance(0.3f);
        driver.typeText(c.typed);
        auto* field = dynamic_cast<TextFieldTTFWithCursor*>(driver.findNode(NodeRef::ofTag(rank_layout::kFieldTag)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getString(), c.accepted ? c.typed : std::string());
        const char* tooLong = c.common ? Ln_Rank_MaxNewName : Ln_MaxNewName;
        EXPECT_EQ(toastCount() > toastsBefore && toasts().back() == tooLong, !c.accepted);
        if (!c.accepted) {
            // Confirming the empty field: refused with its own toast, the editor stays.
            ASSERT_TRUE(driver.tapWidget(named(rank_layout::kSure)));
            EXPECT_TRUE(toasted(c.common ? Ln_Rank_EmptyNewName : Ln_EmptyNewName));
        }
        driver.pressBack();
        ASSERT_TRUE(waitScene(0));
    }
}

// A server may answer with far more rows than rankd does (1 MiB of entries), with names that are
// not text: the list holds what a screen can show (the player's own row kept), is built a few
// rows a frame, and every name shows safely.
TEST_F(RankScreen, LongHostileAnswerBuildsOverSeveralFrames) {
    nettest::TempDir db;
    nettest::Rankd server(db.file("rankd.db"));
    ASSERT_TRUE(server.started());
    pointHostAt(server.port());
    launch();
    ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    {
        // As if the worker had just delivered it; rankd's own answer comes later and is ignored.
        CNetOper* net = CNetOper::GetInstance();
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        for (int i = 0; i < 23830; ++i) {
            _cmd_res_my_position p{};
            p.gameFlag = i == 20000 ? CGameBaseInfo::GetGameFlag() : 50000 + i;
            p.value = 10000 - i;
            std::memset(p.name, i % 2 ? 0xFF : 'n', sizeof p.name);  // no NUL, not UTF-8 every other row
            p.position = i + 1;
            net->m_lstMyPosition.push_back(p);
        }
    }
    RankLayer* fresh = openRankScene();  // two frames
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->rowCount(), 0u);
    EXPECT_LE(fresh->rowCount(), size_t(2 * RankLayer::kRowsPerFrame));
    ASSERT_TRUE(waitReal([fresh] { return fresh->rowCount() == rank_ui::kMaxRows; }));
    driver.step(5);
    EXPECT_EQ(fresh->rowCount(), rank_ui::kMaxRows);
    // The player's own row, far down the answer, is the last one listed, after a gap marker, and
    // the list opens scrolled to it (to the bottom).
    EXPECT_EQ(rowText(int(rank_ui::kMaxRows) - 1, rank_layout::kRowValue), std::to_string(10000 - 20000));
    EXPECT_NE(driver.findNode(named(rank_layout::kRowGap)), nullptr);
    // A two-digit rank is drawn tight, not as two 30-wide atlas cells with a gap between them.
    qe::Node* row95 = driver.findNode(NodeRef::ofTag(rank_layout::kRowTagBase + 94));
    qe::Node* mark95 = row95 ? row95->getChildByName(rank_layout::kRowMark) : nullptr;
    ASSERT_NE(mark95, nullptr);
    EXPECT_LT(mark95->getContentSize().width, 2 * 30.f - 5.f);
    auto* list = dynamic_cast<qe::ui::ScrollView*>(driver.findNode(named(rank_layout::kListPanel)));
    ASSERT_NE(list, nullptr);
    EXPECT_NEAR(list->getInnerContainerPosition().y, 0.f, 1.f);
    shot("rank_long.png");
    // Cut to the row's width with an ellipsis, whole characters only.
    std::string first = rowText(0, rank_layout::kRowName);
    const std::string ellipsis = "\xE2\x80\xA6";
    ASSERT_GT(first.size(), ellipsis.size());
    EXPECT_EQ(first.substr(first.size() - ellipsis.size()), ellipsis);
    EXPECT_EQ(first.substr(0, first.size() - ellipsis.size()), std::string(first.size() - ellipsis.size(), 'n'));
    // Bytes that are not text show as replacement characters.
    std::string second = rowText(1, rank_layout::kRowName);
    EXPECT_EQ(second.substr(0, 3), "\xEF\xBF\xBD");
    EXPECT_EQ(second.find('\xFF'), std::string::npos);
}

}  // namespace
