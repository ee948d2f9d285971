#include "challenge/ChallengeLayer.h"

#include "challenge/ChallengeTags.h"
#include "challenge/FamouseChess.h"
#include "challenge/KillAllLawer.h"
#include "challenge/RoadChess.h"
#include "challenge/logic/ChallengeCatalog.h"

using namespace qe;

namespace {
constexpr const char* kPageLayout = "challenge/model/killerlaw_1.json";
}

bool ChallengeLayer::initPanel(ui::Widget*) {
    wireButton(messmodel_tags::kKillerLawsButton, [this] { openPage(challenge::kKillerLaws); });
    wireButton(messmodel_tags::kRoadChessButton, [this] { openPage(challenge::kRoadChess); });
    wireButton(messmodel_tags::kFamousGamesButton, [this] { openPage(challenge::kFamousGames); });
    wireButton(messmodel_tags::kCloseButton, [this] { close(); });
    return true;
}

Node* ChallengeLayer::openPage(int model) {
    const char* name = challenge::catalogue(model).pageName;
    if (getChildByName(name)) return nullptr;
    ChallengeModel* page = nullptr;
    switch (model) {
        case challenge::kKillerLaws: page = KillAllLawer::create(kPageLayout, this); break;
        case challenge::kRoadChess: page = RoadChess::create(kPageLayout, this); break;
        case challenge::kFamousGames: page = FamouseChess::create(kPageLayout, this); break;
        default: return nullptr;
    }
    if (page) addChild(page, 10, name);
    return page;
}
