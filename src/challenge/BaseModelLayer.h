#pragma once
// The base of every modal panel over a chess board: loads its layout (tag 1), fades it in,
// swallows every touch behind it and remembers the layer that opened it.
#include <functional>
#include <string>

#include "app/ScreenCreate.h"
#include "engine/scene/Layer.h"

namespace qe::ui {
class ImageView;
class Widget;
}  // namespace qe::ui

class BaseModelLayer : public qe::Layer {
public:
    int getModel() const { return model; }
    void setModel(int m) { model = m; }
    int getBig() const { return big; }
    void setBig(int b) { big = b; }
    qe::Node* getOpeningLayer() const { return openingLayer; }
    qe::ui::Widget* getRoot() const { return root; }

    // Closes the panel (removes it from its parent).
    void close();
    // Closes on the next frame, after the touch that asked for it has been delivered.
    void closeNextFrame();

protected:
    bool initBase(const std::string& layout, qe::Node* opening, int model);
    // The panel's own wiring; root is the loaded layout.
    virtual bool initPanel(qe::ui::Widget* root) = 0;
    // The back key while this panel is the front-most one that answers it: true when the panel
    // dealt with it (closed the safe way), so nothing behind it sees the key. By default a panel
    // whose closing is safe (closesOnBack) closes; any other leaves the key to what lies behind.
    virtual bool onBackKey();
    // Button helper: a press plays the button sound, the release runs action.
    void wireButton(int tag, std::function<void()> action);
    qe::ui::Widget* widget(int tag) const;
    // Shows a picture file the game has just written (a screenshot): the frame and texture cached
    // under its name from an earlier write are dropped first, so the view never shows an older one.
    static void loadFreshPicture(qe::ui::ImageView* view, const std::string& file);

    int model = 0;
    int big = 0;
    qe::Node* openingLayer = nullptr;
    qe::ui::Widget* root = nullptr;
    bool closing = false;       // close asked for: the panel no longer answers the back key
    bool closesOnBack = false;  // closing is the safe answer (a close button, a decline)
};

// Standard create() for panels: allocates, runs initBase(args...), autoreleases.
template <class T, class... Args>
T* createPanel(Args&&... args) {
    return createWith(new T(), [&](T& panel) { return panel.setup(std::forward<Args>(args)...); });
}
