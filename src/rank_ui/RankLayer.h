#pragma once
// What the two ranking screens share: the layout ("ranking/ComRankScene.json": the list, the
// player's own labels, the name editor), the my-position request and its per-frame polling,
// one row per entry (built a few per frame so a long answer never stalls a frame), and the name
// editor with its byte limit and toasts. ComRankScene and RankScene set the look and the texts.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Layer.h"
#include "rank_ui/logic/RankStandings.h"

namespace qe {
class Label;
class Scene;
class Sprite;
namespace ui {
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace qe
class TextFieldTTFWithCursor;

struct RankLook {
    std::string folder = "ranking";  // rows, medals and digits under "<folder>/"
    const char* loadingText = "";
    const char* emptyNameToast = "";
    const char* tooLongToast = "";
    int nameBytes = rank_ui::ByteLimit::kDefault;
    int itemSpacing = 20;
    // rank, name, score
    qe::Color3B user[3] = {qe::Color3B::BLACK, qe::Color3B::BLACK, qe::Color3B::BLACK};
    qe::Color3B mine[3] = {qe::Color3B::BLACK, qe::Color3B::BLACK, qe::Color3B::BLACK};
    qe::Color3B modifyNameScore = qe::Color3B::BLACK;
    qe::Color3B cursor = qe::Color3B::BLACK;
};

class RankLayer : public qe::Layer {
public:
    static constexpr const char* kLayout = "ranking/ComRankScene.json";
    static constexpr float kLoadingFontSize = 30.f;
    static constexpr float kLoadingY = 355.f;
    static constexpr float kMarkFontSize = 34.f;
    static constexpr int kRowsPerFrame = 12;
    static constexpr float kEditorSlideSeconds = 0.2f;

    // The loading text, the per-frame update and the request.
    void showTotalRank();
    // Polls the worker's answer (each frame while loading).
    void RecvResult();
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // A row of the list for entry number `index` of the answer.
    qe::Node* getItem(int index, const rank_ui::RankRowView& row);
    // Confirms the name in the editor.
    void sureModifyNameCallback();

    RankLook& look() { return look_; }
    const rank_ui::RankRequest& request() const { return request_; }
    size_t rowCount() const { return builtRows_; }
    TextFieldTTFWithCursor* nameField() const { return field_; }

protected:
    bool initRankLayer(const RankLook& look);
    // Hands an initialised layer to the reference counting and puts it in a new scene.
    static qe::Scene* sceneFor(RankLayer* layer, int sceneTag, int layerTag);
    // Sends the request of this screen; its return value is kept.
    virtual int sendRequest() = 0;
    // The text field of this screen (ComRankScene and RankScene have their own classes).
    virtual TextFieldTTFWithCursor* makeField() = 0;
    // Leaves the screen (back button, back key).
    void leave();
    // The layout's root (null without the layout file).
    qe::ui::Widget* root() const { return root_; }

private:
    void wireButtons();
    void openEditor();
    void closeEditor();
    void showState(const char* text);
    // The offline message's retry button; pressed, the screen asks again.
    void showRetry(bool shown);
    void retry();
    void addPendingRows();
    void fillOwnLabels(const rank_ui::RankRowView& row);
    void showOwnName(const std::string& text);
    void watchForName(float dt);
    qe::ui::Text* label(const char* name) const;

    RankLook look_;
    rank_ui::RankRequest request_;
    int ownFlag_ = 0;
    bool loading_ = false;
    qe::ui::Widget* root_ = nullptr;
    qe::ui::ScrollView* list_ = nullptr;
    qe::ui::Widget* inputPanel_ = nullptr;
    qe::Label* stateLabel_ = nullptr;
    qe::Node* noNameHint_ = nullptr;
    TextFieldTTFWithCursor* field_ = nullptr;
    std::vector<rank_ui::RankRowView> rows_;
    size_t builtRows_ = 0;
    bool scrolledToOwn_ = false;
    float editorHiddenX_ = 0;
    float editorShownX_ = 0;
};
