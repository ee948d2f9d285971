#include "games/common/CGuideUI.h"

#include "common/PubUtil.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"

using namespace qe;

CGuideUI* CGuideUI::create(const std::string& folder, DoneFunc onDone, const std::string& closePicture,
                           const std::string& extension) {
    return create(pagesInFolder(folder, extension), std::move(onDone), closePicture);
}

CGuideUI* CGuideUI::create(const std::vector<std::string>& names, DoneFunc onDone, const std::string& closePicture) {
    auto* guide = new CGuideUI();
    if (guide->initGuide(names, std::move(onDone), closePicture)) {
        guide->autorelease();
        return guide;
    }
    delete guide;
    return nullptr;
}

std::vector<std::string> CGuideUI::pagesInFolder(const std::string& folder, const std::string& extension) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::vector<std::string> names;
    for (int i = 1; i <= kMaxPages; ++i) {
        std::string name = PUB_strformat("%s%d.%s", dir.c_str(), i, extension.c_str());
        if (!FileUtils::getInstance().isFileExist(name)) break;
        names.push_back(name);
    }
    return names;
}

bool CGuideUI::initGuide(const std::vector<std::string>& names, DoneFunc onDone, const std::string& closePicture) {
    // A guide without a page would swallow every touch with nothing to tap away: there is none.
    if (names.empty()) {
        QE_LOGW("guide without pages not shown");
        return false;
    }
    if (!Layer::init()) return false;
    onDone_ = std::move(onDone);
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    view_ = ui::PageView::create();
    view_->setContentSize(vs);
    view_->setPosition(vo);
    for (const std::string& name : names) {
        ui::ImageView* page = FileUtils::getInstance().isFileExist(name) ? ui::ImageView::create(name) : nullptr;
        if (!page) {
            QE_LOGW("guide page %s missing", name.c_str());
            continue;
        }
        pages_.push_back(name);
        page->ignoreContentAdaptWithSize(false);
        page->setContentSize(vs);
        page->setTouchEnabled(true);
        page->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) tapPage();
        });
        view_->addPage(page);
    }
    if (pages_.empty()) return false;
    // Nothing behind the guide takes touches while it shows.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    view_->addEventListener([this](Ref*, ui::PageView::EventType) { drawDots(); });
    addChild(view_, 0);
    dots_ = DrawNode::create();
    addChild(dots_, 1);
    drawDots();
    if (!closePicture.empty()) {
        if (ui::Button* close = ui::Button::create(closePicture, closePicture)) {
            Size cs = close->getContentSize();
            close->setPosition(vo + Vec2{vs.width - cs.width / 2 - 10, vs.height - cs.height / 2 - 10});
            close->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
                if (type != ui::Widget::TouchEventType::ENDED || done_) return;
                done_ = true;
                if (onDone_) onDone_(this);
            });
            addChild(close, 2);
        }
    }
    return true;
}

int CGuideUI::getCurrentPage() const { return view_ ? int(view_->getCurrentPageIndex()) : 0; }

void CGuideUI::tapPage() {
    if (done_) return;
    int page = getCurrentPage();
    if (page + 1 < getPageCount()) {
        view_->scrollToPage(page + 1);
        return;
    }
    done_ = true;
    if (onDone_) onDone_(this);
}

void CGuideUI::answerBack() {
    if (done_) return;
    done_ = true;
    if (onDone_) onDone_(this);
}

void CGuideUI::drawDots() {
    if (!dots_) return;
    dots_->clear();
    Size vs = Director::getInstance()->getVisibleSize();
    Vec2 vo = Director::getInstance()->getVisibleOrigin();
    int n = getPageCount();
    auto at = [&](int i) { return vo + Vec2{vs.width / 2 + float((i - n / 2) * 45), vs.height / 20}; };
    for (int i = 0; i < n; ++i) dots_->drawDot(at(i), 10.f, Color4F{1.f, 1.f, 1.f, 0.45f});
    if (n > 0) dots_->drawDot(at(getCurrentPage()), 10.f, Color4F{1.f, 0.85f, 0.2f, 1.f});
}
