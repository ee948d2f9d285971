#include "rank_ui/ComRankScene.h"

#include "app/AppLang.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "net/GameBaseInfo.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/TextFieldTTFWithCursor.h"

using namespace qe;

namespace {
// Not a reference: the scene belongs to the director; the layer clears this when it goes.
ComRankScene* g_comRankLayer = nullptr;
}  // namespace

Scene* ComRankScene::createScene(const std::string& key, int category, int hurdle, const Color3B& userColor,
                                 const Color3B& myColor) {
    auto* layer = new ComRankScene();
    layer->key_ = key;
    layer->category_ = category;
    layer->hurdle_ = hurdle;
    RankLook look;
    look.loadingText = Ln_Rank_Loading;
    look.emptyNameToast = Ln_Rank_EmptyNewName;
    look.tooLongToast = Ln_Rank_MaxNewName;
    for (int i = 0; i < 3; ++i) {
        look.user[i] = userColor;
        look.mine[i] = myColor;
    }
    if (!layer->initRankLayer(look)) {
        delete layer;
        return nullptr;
    }
    g_comRankLayer = layer;
    return sceneFor(layer, rank_layout::kComRankSceneTag, rank_layout::kComRankLayerTag);
}

ComRankScene* ComRankScene::getInstance() {
    if (!g_comRankLayer) QE_LOGE("error scene is null");
    return g_comRankLayer;
}

ComRankScene::~ComRankScene() {
    if (g_comRankLayer == this) g_comRankLayer = nullptr;
}

int ComRankScene::sendRequest() { return CGameBaseInfo::SendCmdForGetMyPostion(category_, hurdle_, "rank"); }

TextFieldTTFWithCursor* ComRankScene::makeField() { return TextFieldTTFWithCursor::create(Ln_InputNewName, 32); }
