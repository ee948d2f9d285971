#pragma once
// Guide pages: the pictures "<folder>/1.jpg", "<folder>/2.jpg", ... shown one at a time; a tap
// turns the page, the last tap closes. GuideLayer runs the start menu's play-mode action when it
// closes (the first game starts right after the first-start guide); NewerGuide may run the
// dark-chess action.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace qe {
class Sprite;
}

class CGuideLayerBase : public qe::Layer {
public:
    bool initGuide(const std::string& folder, std::function<void()> onClosed);
    int getPage() const { return page; }
    int getPageCount() const { return pageCount; }
    void nextPage();

protected:
    void showPage();
    std::string folder;
    std::function<void()> onClosed;
    int page = 1;
    int pageCount = 0;
    qe::Sprite* picture = nullptr;
};

class GuideLayer : public CGuideLayerBase {
public:
    static GuideLayer* create(const std::string& text, std::function<void()> onClosed);
};

class NewerGuide : public CGuideLayerBase {
public:
    static NewerGuide* create(const std::string& folder, int model, std::function<void()> onClosed);
    int getModel() const { return model; }

private:
    int model = 0;
};
