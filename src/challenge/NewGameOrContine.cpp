#include "challenge/NewGameOrContine.h"

#include "challenge/NewGameTags.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/platform/Director.h"
#include "persistence/SaveFileManager.h"

using namespace qe;

bool NewGameOrContine::setup(const std::string& layout, Node* layer, int m, const std::string& p) {
    mode = m;
    puzzle = p;
    return initBase(layout, layer, m);
}

bool NewGameOrContine::initPanel(ui::Widget*) {
    wireButton(newgame_tags::kContinue, [this] { open(false); });
    wireButton(newgame_tags::kNewGame, [this] { open(true); });
    return true;
}

void NewGameOrContine::open(bool newGame) {
    SaveFileManager::getInstance()->setNewGame(newGame);
    Scene* scene = nullptr;
    if (mode == 2) scene = PlayUIWs::createSceneByChanllege(puzzle);
    else if (mode == 1) scene = PlayUIWs::createPlayersScene();
    else scene = PlayUIWs::createScene();
    // The preview (our parent) goes with the question.
    Node* preview = getParent();
    close();
    if (preview) preview->removeFromParentLater();
    if (scene) Director::getInstance()->pushScene(scene);
}
