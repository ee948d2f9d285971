#pragma once
// The item confirmation dialog: the item's info and memo, its price and the player's gold, with
// confirm and cancel. It only confirms: the confirm function re-checks the limits and takes the
// gold itself. One dialog lives hidden in the game layer for the layer's whole life.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "games/common/CasualBack.h"
#include "games/hall/logic/GameItem.h"

namespace qe::ui {
class Widget;
}

class GameItemUI : public qe::LayerColor, public CasualBackAnswer {
public:
    using ConfirmFunc = std::function<void()>;
    static constexpr int kDepth = 100;
    static constexpr const char* kLayout = "GameItemLayer.json";

    // Creates the dialog, adds it hidden to `layer` at depth 100; the caller keeps the pointer.
    static GameItemUI* getInstance(qe::Node* layer);

    void showGameItem(const GAME_ITEM& item, const std::string& priceText, ConfirmFunc onConfirm);
    void okCallBack();
    void cancelCallback();
    void goldCallback();
    void hiddenUI();

    // The back key cancels the shown dialog.
    bool backOpen() const override { return isVisible(); }
    void answerBack() override { cancelCallback(); }

private:
    bool initDialog();
    void setText(const char* name, const std::string& text);
    qe::ui::Widget* find(const char* name) const;

    qe::ui::Widget* root_ = nullptr;
    ConfirmFunc onConfirm_;
};
