#pragma once
// The base of the casual games' popups (pause, game over, revive, the props' confirmations): a
// colour layer over the whole game that swallows every touch, loads its layout, wires its
// buttons by tag, and answers the game with a code through one callback before removing itself.
// The game adds it at depth 100 (local order one above its own content).
#include <functional>
#include <string>

#include "challenge/BaseModelLayer.h"  // createPanel<T>(args...): allocate, setup(args...), autorelease
#include "engine/scene/Layer.h"
#include "games/common/CasualBack.h"

namespace qe::ui {
class Widget;
}

// The game layer's answer: playGameCallBack(node, code) of the game.
using CasualPopupCallback = std::function<void(qe::Node* popup, int code)>;

class CasualPopup : public qe::LayerColor, public CasualBackAnswer {
public:
    static constexpr int kDepth = 100;

    void setCallbackFunc(CasualPopupCallback callback) { callback_ = std::move(callback); }
    qe::ui::Widget* getRoot() const { return root_; }
    qe::ui::Widget* widget(int tag) const;
    // Calls the game back with `code` once, then removes the popup.
    void finish(int code);
    // Removes the popup without calling back.
    void close();
    bool isFinished() const { return finished_; }

    // The back key: a popup that has not answered closes without calling back (a cancel);
    // popups whose close would leave the game stuck answer as their safe button does.
    bool backOpen() const override { return !finished_; }
    void answerBack() override { close(); }

protected:
    // Loads the layout centred on the visible area over a black layer of `dim` opacity.
    bool initPopup(const std::string& layout, uint8_t dim = 160);
    // A press plays the button sound, the release runs `action` (a finished popup ignores it).
    void wireButton(int tag, std::function<void()> action);
    // Sets the text of the Text, TextAtlas or Button title with this tag.
    void setWidgetText(int tag, const std::string& text);

private:
    qe::ui::Widget* root_ = nullptr;
    CasualPopupCallback callback_;
    bool finished_ = false;
};

// Whether a popup that has not answered yet lies over the game layer `layer`: among its children
// or its scene's.
bool casualPopupOpen(const qe::Node* layer);
