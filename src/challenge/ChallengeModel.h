#pragma once
// A catalogue page: its puzzles as tiles three to a row in a scrolling list with a slider,
// each tile showing its label, whether it was solved or tried (from "challenge.dat") and a
// lock while the content lock holds it. A touch opens the puzzle in the chess play screen,
// fresh or through the preview of its saved game; the result panel's Next asks the page's
// getNextDataFileSrc for the puzzle that follows.
#include <string>
#include <vector>

#include "challenge/BaseModelLayer.h"
#include "challenge/ListSlider.h"
#include "engine/scene/Label.h"

namespace qe::ui {
class Layout;
class ListView;
class Slider;
}  // namespace qe::ui

class ChallengeModel : public BaseModelLayer {
public:
    // Builds the tiles (ceil(count / 3) rows of 575 x 145, tiles of 190 x 139).
    void initElement(int count, const std::vector<std::string>& labels, float fontSize, const qe::Size& labelBox,
                     qe::TextHAlignment hAlign, qe::TextVAlignment vAlign);
    virtual void initElement() = 0;

    void touchLayoutEvent(qe::ui::Widget* tile, int eventType);
    virtual void clickItem(qe::ui::Widget* tile) = 0;
    // Opens the selected puzzle of a catalogue made of `groupCount` groups.
    void clickItemDone(const int* counts, int groupCount, const char* const* patterns);
    static int getChessBigKindByClickItem(const int* counts, int groupCount, int flatIndex);
    static int getChessSmallKindByClickItem(const int* counts, int groupCount, int flatIndex);

    void checkPlayedInfo(const std::string& picture, int flatIndex, qe::ui::Widget* tile);
    void checkOkBtnAndPlayeedStatue(qe::ui::ListView* list);
    bool checkLock();
    void removeLock();

    void touchPauseBtn();
    void sliderPercentChangeEvent(float percent);
    void update(float dt) override;
    void onEnter() override;

    // The rating dialog answered at the lock boundary: the next puzzle (or the last free one
    // again) replaces the running scene.
    static void getNextFile(qe::Node* layer);
    // The next-puzzle rule for catalogue `model`; flatIndex is updated. "" when the rating
    // dialog was opened instead (over `layer`).
    static std::string nextDataFileSrc(int model, qe::Node* layer, int& flatIndex);

    int getSelected() const { return selected; }
    float getPercent() const { return percent; }
    qe::ui::Widget* tileAt(int flatIndex) const;
    int tileCount() const { return int(tiles.size()); }

protected:
    bool initPanel(qe::ui::Widget* root) override;
    // initElement and clickItem from the catalogue table of `model`.
    void buildCatalogueTiles();
    void openCatalogueItem();
    void applyLock();
    void restoreScroll();

    qe::ui::ListView* listView = nullptr;
    qe::ui::Slider* slider = nullptr;
    ListSlider sliderLink;
    std::vector<qe::ui::Widget*> tiles;
    int selected = -1;
    float innerX = 0.f, innerY = 0.f;
    bool scrollKnown = false;
    float percent = 0.f;
    bool lockShown = false;
};
