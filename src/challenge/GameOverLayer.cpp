#include "challenge/GameOverLayer.h"

#include "app/StartUI.h"
#include "challenge/GameOverTags.h"
#include "chess_ui/PlayUIWs.h"
#include "common/PubUtil.h"
#include "common/ScreenServices.h"
#include "earn/ComWeixinScene.h"
#include "economy/MyUserHelper.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"
#include "persistence/SaveFileManager.h"
#include "rewards/ComMoreGameBtnCreate.h"
#include "search/SearchState.h"

using namespace qe;
namespace tags = gameover_tags;

bool GameOverLayer::setup(const std::string& layout, PlayUIWs* layer, int result, int k) {
    play = layer;
    kind = k;
    return initBase(layout, layer, result);
}

bool GameOverLayer::initPanel(ui::Widget*) {
    wireButton(tags::kStartMenu, [] { screenServices().goToStartMenu(); });
    wireButton(tags::kPlayAgain, [this] {
        closeNextFrame();
        if (play) play->replayGame();
    });
    wireButton(tags::kShare, [this] { StartUI::shareMyGame(StartUI::resultShareText(model)); });
    addBottomRow();

    if (kind == 0 && play && play->isPlayers()) nameTheWinningColour();

    bool xiangqiWin = kind == 0 && model == 1;
    ui::Widget* next = widget(tags::kNext);
    if (next) {
        bool offered = xiangqiWin && play && !play->isPlayers() &&
                       (play->getChanllenge() ? !StartUI::isLastPuzzle() : g_nLevel.load() < 7);
        next->setVisible(offered);
        if (offered) {
            wireButton(tags::kNext, [this] { onNext(); });
            if (!play->getChanllenge())
                if (auto* b = dynamic_cast<ui::Button*>(next))
                    b->loadTextures("gameover/highlevel.png", "gameover/highlevel.png", "gameover/highlevel.png");
        }
    }
    return true;
}

bool GameOverLayer::onBackKey() {
    // A puzzle's play layer leaves on the same key by popping its scene; leaving through it pops
    // once, where a second pop would take the start menu with it and end the run.
    if (play && play->getChanllenge()) play->popStartUIScene();
    else Director::getInstance()->popScene();
    return true;
}

void GameOverLayer::addBottomRow() {
    Texture2D* ads = Director::getInstance()->getTextureCache()->addImage(tags::kFollowPicture);
    const float rowHeight = (ads ? ads->getContentSize().height : 0.f) + 30.f;
    // The row belongs to the result: the panel grows downwards by the row's height and the row
    // sits along its new bottom edge, over the panel rather than over the board. The buttons
    // stay children of the page (the game centre opens its popup over the whole screen).
    ui::Widget* panel = widget(tags::kInfoPanel);
    Vec2 origin{0.f, 0.f};
    float width = root->getContentSize().width;
    if (panel) {
        for (Node* child : panel->getChildren()) child->setPosition(child->getPosition() + Vec2{0.f, rowHeight});
        const Size size = panel->getContentSize();
        panel->setContentSize(Size{size.width, size.height + rowHeight});
        panel->setPosition(panel->getPosition() - Vec2{0.f, rowHeight * (1.f - panel->getAnchorPoint().y)});
        origin = root->convertToNodeSpace(panel->convertToWorldSpace(Vec2{0.f, 0.f}));
        width = size.width;
    }
    const float y = origin.y + rowHeight / 2 + 6.f;
    if (ui::Button* follow =
            ComWeixinScene::createWeixinBtn(root, Vec2{origin.x + width / 4 - 30.f, y}, 5, 0, tags::kFollowPicture))
        follow->setTag(tags::kFollow);
    ns_common::ComMoreGameBtnCreate::create(root, Vec2{origin.x + width * 3 / 4 + 30.f, y}, 5, tags::kGameCentre,
                                            tags::kGameCentrePopup);
    if (!ns_common::MyUserHelper::needShowReputation()) return;
    auto* comment = ui::Button::create(tags::kCommentPicture, tags::kCommentPicture);
    if (!comment) return;
    comment->setPressedActionEnabled(true);
    comment->setTag(tags::kComment);
    comment->setPosition(Vec2{origin.x + width / 2, y});
    root->addChild(comment, 5, tags::kComment);
    wireButton(tags::kComment, [] { kestrin::common::showComment(); });
}

void GameOverLayer::onNext() {
    SaveFileManager::getInstance()->setNewGame(true);
    if (play->getChanllenge()) {
        std::string nextFile = StartUI::nextPuzzleAfter(play->getStrFile());
        if (nextFile.empty()) {
            closeNextFrame();
            return;
        }
        Director::getInstance()->replaceScene(PlayUIWs::createSceneByChanllege(nextFile));
        return;
    }
    g_nLevel.store(std::min(g_nLevel.load() + 1, 7));
    Director::getInstance()->replaceScene(PlayUIWs::createScene());
}

void GameOverLayer::nameTheWinningColour() {
    // Two players share the device: "you" won and lost at once, so the panel names the colour.
    if (model != 0 && model != 1) return;
    bool redWon = model == 1;
    ui::Widget* panel = widget(tags::kInfoPanel);
    ui::Widget* scope = panel ? panel : root;
    if (auto* pic = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(scope, tags::kTitleName)))
        pic->loadTexture(redWon ? "gameover/redwin.png" : "gameover/blackwin.png");
    if (auto* line = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(scope, tags::kVerdictName)))
        line->setString(redWon ? "红方胜 · Red wins" : "黑方胜 · Black wins");
}

void GameOverLayer::showEndReason(const std::string& text, float y) {
    ui::Widget* panel = widget(tags::kInfoPanel);
    auto* line = ui::Text::create("", "", 24);
    line->setName("lbl_reason");
    line->setTextColor(Color4B{232, 92, 64, 255});
    line->setTextAreaSize(Size{540.f, 64.f});
    line->setTextHorizontalAlignment(TextHAlignment::CENTER);
    line->setTextVerticalAlignment(TextVAlignment::CENTER);
    line->setString(text);
    line->setPosition(Vec2{300.f, y});
    (panel ? panel : root)->addChild(line, 5);
}

void GameOverLayer::setStepAndTimeTextLabel(const std::string& time, int steps) {
    size_t colon = time.find(':');
    std::string minutes = colon == std::string::npos ? time : time.substr(0, colon);
    std::string seconds = colon == std::string::npos ? "" : time.substr(colon + 1);
    ui::Widget* panel = widget(tags::kInfoPanel);
    ui::Widget* scope = panel ? panel : root;
    if (auto* t = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(scope, tags::kMinutes))) t->setString(minutes);
    if (auto* t = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(scope, tags::kSeconds))) t->setString(seconds);
    if (auto* t = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root, tags::kSteps)))
        t->setString(PUB_strformat("%d", steps));
}

void GameOverLayer::changeUISpot() {
    if (!play || !play->getSuccessSpot()) return;
    ui::Widget* panel = widget(tags::kInfoPanel);
    auto* pic = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(panel ? panel : root, tags::kPicture));
    // Every game's end writes the same file: the picture cached from the last game is not this one.
    loadFreshPicture(pic, FileUtils::getInstance().getWritablePath() + play->getGameOverSpot());
}
