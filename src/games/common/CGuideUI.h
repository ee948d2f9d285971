#pragma once
// The paged picture guide of the casual games: full-screen pictures in a page view with one dot
// per page; a tap turns to the next page, a tap on the last one calls onDone (which removes the
// guide).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "games/common/CasualBack.h"

namespace qe {
class DrawNode;
namespace ui {
class PageView;
}
}  // namespace qe

class CGuideUI : public qe::Layer, public CasualBackAnswer {
public:
    using DoneFunc = std::function<void(CGuideUI*)>;
    static constexpr int kMaxPages = 100;

    // Pages "<folder>/1.<extension>", "<folder>/2.<extension>", ... up to the first missing one.
    // Both forms give null when no page picture loads: a guide is never without a page.
    static CGuideUI* create(const std::string& folder, DoneFunc onDone, const std::string& closePicture,
                            const std::string& extension);
    static CGuideUI* create(const std::vector<std::string>& names, DoneFunc onDone, const std::string& closePicture);
    // The page names the folder form finds (the folder made to end in "/").
    static std::vector<std::string> pagesInFolder(const std::string& folder, const std::string& extension);

    int getPageCount() const { return int(pages_.size()); }
    int getCurrentPage() const;
    // What a tap on the current page does: the next page, or onDone on the last.
    void tapPage();

    // The back key closes the guide, as a tap on its last page does.
    bool backOpen() const override { return !done_; }
    void answerBack() override;

private:
    bool initGuide(const std::vector<std::string>& names, DoneFunc onDone, const std::string& closePicture);
    void drawDots();

    std::vector<std::string> pages_;
    DoneFunc onDone_;
    qe::ui::PageView* view_ = nullptr;
    qe::DrawNode* dots_ = nullptr;
    bool done_ = false;
};
