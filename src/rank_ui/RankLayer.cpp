#include "rank_ui/RankLayer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/AppLang.h"
#include "common/ScreenServices.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/TextFieldTTFWithCursor.h"

using namespace qe;

namespace {

constexpr float kRowWidth = 640.f;
constexpr float kRowHeight = 100.f;
constexpr float kMarkX = 62.f;
constexpr float kNameX = 130.f;
constexpr float kValueRight = 612.f;
constexpr float kRowFontSize = 30.f;
// Names are cut to what the row has room for (also what the server keeps: 32 bytes).
constexpr size_t kRowNameBytes = 30;

constexpr float kNameWidth = 340.f;  // up to the value column
constexpr float kMarkMaxWidth = 2 * (kNameX - kMarkX) - 16.f;
constexpr float kDigitStep = 21.f;  // the rank digits' advance within their 30-wide atlas cells
// The own labels' columns above the list (at 110, 340 and 575 across a 680-wide panel).
constexpr float kOwnRankWidth = 190.f;
constexpr float kOwnNameWidth = 230.f;

Color4B opaque(const Color3B& c) { return Color4B{c.r, c.g, c.b, 255}; }

// Cuts a label's text, whole characters at a time and ending in "…", until it fits the width.
template <typename Text>
void fitWidth(Text* label, const std::string& text, float width) {
    if (label->getContentSize().width <= width) return;
    size_t fits = 0, tooMany = rank_ui::utf8Count(text);
    while (fits + 1 < tooMany) {
        size_t mid = (fits + tooMany) / 2;
        label->setString(rank_ui::utf8Prefix(text, mid) + "\u2026");
        if (label->getContentSize().width <= width) fits = mid;
        else tooMany = mid;
    }
    label->setString(rank_ui::utf8Prefix(text, fits) + "\u2026");
}

bool pictureExists(const std::string& path) { return FileUtils::getInstance().isFileExist(path); }

}  // namespace

Scene* RankLayer::sceneFor(RankLayer* layer, int sceneTag, int layerTag) {
    layer->autorelease();
    Scene* scene = Scene::create();
    scene->setTag(sceneTag);
    scene->addChild(layer, 0, layerTag);
    return scene;
}

bool RankLayer::initRankLayer(const RankLook& look) {
    if (!Layer::init()) return false;
    look_ = look;
    root_ = ui::LayoutReader::createFromFile(kLayout);
    if (!root_) {
        QE_LOGE("rank: layout %s missing; the screen shows only its state", kLayout);
    } else {
        Director* d = Director::getInstance();
        root_->setPosition(d->getVisibleOrigin());
        addChild(root_, 1);
        list_ = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root_, rank_layout::kListPanel));
        inputPanel_ = ui::Helper::seekWidgetByName(root_, rank_layout::kInputPanel);
    }
    ownFlag_ = CGameBaseInfo::GetGameFlag();
    if (inputPanel_) {
        // The editor waits one screen width to the right and slides in when asked.
        editorShownX_ = inputPanel_->getPositionX();
        editorHiddenX_ = editorShownX_ + Director::getInstance()->getVisibleSize().width;
        inputPanel_->setPositionX(editorHiddenX_);
        field_ = makeField();
        if (field_) {
            field_->setMaxStringLength(look_.nameBytes);
            field_->setTextColor(opaque(look_.modifyNameScore));
            field_->setTooLongCallback([this] { kestrin::common::showToast(look_.tooLongToast); });
            Vec2 at{inputPanel_->getContentSize().width / 2, inputPanel_->getContentSize().height * 0.62f};
            if (ui::Widget* anchor = ui::Helper::seekWidgetByName(inputPanel_, rank_layout::kFieldAnchor)) {
                at = anchor->getPosition();
            }
            field_->setPosition(at);
            inputPanel_->addChild(field_, 5, rank_layout::kFieldTag);
        }
    }
    struct Caption {
        const char* name;
        const char* text;
    } captions[] = {{"lab_capRank", Ln_MyRanking},
                    {"lab_capName", Ln_MyName},
                    {"lab_capScore", Ln_MyScore},
                    {"lab_inputTitle", Ln_InputNewName}};
    for (const Caption& c : captions) {
        if (ui::Text* t = label(c.name)) t->setString(c.text);
    }
    std::string name = CGameBaseInfo::GetGameUserName();
    if (ui::Text* t = label(rank_layout::kMyName)) t->setString(name);
    if (!rank_ui::hasDisplayName(name) && root_) {
        noNameHint_ = Label::createWithSystemFont(Ln_InputNewName, "", 26);
        if (noNameHint_) {
            noNameHint_->setName(rank_layout::kNoNameHint);
            // Left of the rename button, pointing at it.
            noNameHint_->setAnchorPoint(Vec2{1.f, 0.5f});
            if (ui::Widget* modify = ui::Helper::seekWidgetByName(root_, rank_layout::kModifyName)) {
                Vec2 centre = modify->convertToWorldSpaceAR(Vec2::ZERO);
                noNameHint_->setPosition(centre - Vec2{modify->getContentSize().width / 2 + 16, 0});
            }
            addChild(noNameHint_, 3);
        }
    }
    wireButtons();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code)) leave();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

ui::Text* RankLayer::label(const char* name) const {
    return root_ ? dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root_, name)) : nullptr;
}

void RankLayer::wireButtons() {
    if (!root_) return;
    struct Wire {
        const char* name;
        void (RankLayer::*action)();
    } wires[] = {{rank_layout::kBack, &RankLayer::leave},
                 {rank_layout::kModifyName, &RankLayer::openEditor},
                 {rank_layout::kSure, &RankLayer::sureModifyNameCallback},
                 {rank_layout::kCancel, &RankLayer::closeEditor}};
    for (const Wire& w : wires) {
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(root_, w.name));
        if (!button) continue;
        button->addTouchEventListener([this, action = w.action](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) screenServices().playButtonSound();
            if (type == ui::Widget::TouchEventType::ENDED) (this->*action)();
        });
    }
}

void RankLayer::onEnter() {
    Layer::onEnter();
    // Coming back from a screen pushed over this one does not ask again.
    if (request_.sendResult() == rank_ui::RankRequest::kNotSent) showTotalRank();
}

void RankLayer::showTotalRank() {
    Director* d = Director::getInstance();
    // Wide enough for the longest message, wrapped and centred.
    stateLabel_ =
        Label::createWithSystemFont(look_.loadingText, "", kLoadingFontSize, Size{600, 0}, TextHAlignment::CENTER);
    if (stateLabel_) {
        stateLabel_->setName(rank_layout::kStateLabel);
        stateLabel_->setPosition(d->getVisibleOrigin() + Vec2{d->getVisibleSize().width / 2, kLoadingY});
        addChild(stateLabel_, 4);
    }
    loading_ = true;
    scheduleUpdate();
    request_.sent(sendRequest());
}

void RankLayer::showState(const char* text) {
    if (!stateLabel_) return;
    if (text) {
        stateLabel_->setString(text);
    } else {
        stateLabel_->removeFromParent();
        stateLabel_ = nullptr;
    }
}

void RankLayer::update(float) {
    if (loading_) RecvResult();
    addPendingRows();
    if (!loading_ && builtRows_ >= rows_.size()) unscheduleUpdate();
}

void RankLayer::RecvResult() {
    CNetOper* net = CNetOper::GetInstance();
    std::vector<_cmd_res_my_position> got;
    std::vector<int> codes;
    {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        // Only a request queued directly fills the screen; a deferred one can still fail.
        if (request_.takesAnswers()) got.swap(net->m_lstMyPosition);
        codes.swap(net->m_lstMyPositionDone);
    }
    if (!got.empty() && rows_.empty()) {
        // A request deferred behind the identity answers once it is made: the own row is known now.
        ownFlag_ = CGameBaseInfo::GetGameFlag();
        std::vector<rank_ui::RankEntry> entries;
        entries.reserve(std::min(got.size(), rank_ui::kMaxRows + 1));
        for (size_t i = 0; i < got.size(); ++i) {
            const _cmd_res_my_position& p = got[i];
            if (!rank_ui::shownEntry(i, p.gameFlag, ownFlag_)) continue;
            entries.push_back({p.gameFlag, p.value, std::string(p.name, strnlen(p.name, sizeof p.name)), p.position});
        }
        got.clear();
        got.shrink_to_fit();
        rank_ui::RankPictures pictures{pictureExists(look_.folder + "/ico_no_1.png"),
                                       pictureExists(look_.folder + "/ico_number_rank.png")};
        rows_ = rank_ui::buildRows(entries, ownFlag_, pictures, kRowNameBytes);
        request_.received();
        if (list_) {
            float step = kRowHeight + float(look_.itemSpacing);
            Size view = list_->getContentSize();
            list_->setInnerContainerSize(Size{view.width, std::max(view.height, step * float(rows_.size()))});
            list_->jumpToTop();
        }
    }
    for (int code : codes) request_.finished(code);
    switch (request_.show()) {
        case rank_ui::RankRequest::Show::Loading: return;
        case rank_ui::RankRequest::Show::Rows: showState(nullptr); break;
        case rank_ui::RankRequest::Show::Offline:
            showState(Ln_Rank_Offline);
            showRetry(true);
            break;
        case rank_ui::RankRequest::Show::Empty: showState(Ln_Rank_NoEntries); break;
    }
    loading_ = false;
}

void RankLayer::showRetry(bool shown) {
    if (Node* old = getChildByName(rank_layout::kRetry)) old->removeFromParent();
    if (!shown) return;
    auto* button = ui::Button::create("ranking/ico_field_bg.png");
    if (!button) return;
    Director* d = Director::getInstance();
    button->setName(rank_layout::kRetry);
    button->setTitleText(Ln_Rank_Retry);
    button->setTitleFontSize(32.f);
    button->setTitleColor(Color3B{60, 40, 20});
    button->setPressedActionEnabled(true);
    button->setPosition(d->getVisibleOrigin() + Vec2{d->getVisibleSize().width / 2, kLoadingY - 110.f});
    button->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) screenServices().playButtonSound();
        if (type == ui::Widget::TouchEventType::ENDED) retry();
    });
    addChild(button, 4);
}

void RankLayer::retry() {
    showRetry(false);
    if (stateLabel_) {
        stateLabel_->removeFromParent();
        stateLabel_ = nullptr;
    }
    request_ = rank_ui::RankRequest();
    {
        CNetOper* net = CNetOper::GetInstance();
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        net->m_lstMyPositionDone.clear();
    }
    showTotalRank();
}

void RankLayer::addPendingRows() {
    if (!list_) {
        builtRows_ = rows_.size();
        return;
    }
    ui::Widget* inner = list_->getInnerContainer();
    float top = list_->getInnerContainerSize().height;
    float step = kRowHeight + float(look_.itemSpacing);
    for (int n = 0; n < kRowsPerFrame && builtRows_ < rows_.size(); ++n, ++builtRows_) {
        const rank_ui::RankRowView& row = rows_[builtRows_];
        Node* item = getItem(int(builtRows_), row);
        if (!item) continue;
        const float rowTop = top - step * float(builtRows_);
        item->setPosition(Vec2{list_->getContentSize().width / 2, rowTop - kRowHeight / 2});
        inner->addChild(item);
        if (row.own) fillOwnLabels(row);
        // Places left out between two rows (the top three, then the player's neighbours).
        if (builtRows_ > 0 && rank_ui::gapBetween(rows_[builtRows_ - 1].entry.position, row.entry.position)) {
            if (Label* gap = Label::createWithSystemFont("\u00B7 \u00B7 \u00B7", "", 28)) {
                gap->setName(rank_layout::kRowGap);
                gap->setTextColor(opaque(look_.user[0]));
                gap->setPosition(Vec2{list_->getContentSize().width / 2, rowTop + float(look_.itemSpacing) / 2});
                inner->addChild(gap, 2);
            }
        }
    }
    if (builtRows_ == rows_.size() && !scrolledToOwn_) {
        scrolledToOwn_ = true;
        // The player's own row in view: in the middle of the list where the list allows.
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (!rows_[i].own) continue;
            const float view = list_->getContentSize().height;
            const float content = list_->getInnerContainerSize().height;
            if (content <= view) break;
            const float rowMiddle = step * float(i) + kRowHeight / 2;  // from the top
            const float offset = std::clamp(rowMiddle - view / 2, 0.f, content - view);
            list_->jumpToPercentVertical(100.f * offset / (content - view));
            break;
        }
    }
}

Node* RankLayer::getItem(int index, const rank_ui::RankRowView& row) {
    Node* item = Node::create();
    item->setContentSize(Size{kRowWidth, kRowHeight});
    item->setAnchorPoint(Vec2{0.5f, 0.5f});
    item->setTag(rank_layout::kRowTagBase + index);
    std::string bg = look_.folder + "/ico_list_item_bg.png";
    std::string ownBg = look_.folder + "/ico_my_item_bg.png";
    if (row.own && pictureExists(ownBg)) bg = ownBg;
    if (Sprite* s = Sprite::create(bg)) {
        s->setPosition(Vec2{kRowWidth / 2, kRowHeight / 2});
        item->addChild(s, 0);
    }
    const Color3B* colours = row.own ? look_.mine : look_.user;
    int position = row.entry.position;
    Node* mark = nullptr;
    switch (row.mark) {
        case rank_ui::RankMark::Medal:
            mark = Sprite::create(look_.folder + "/ico_no_" + std::to_string(position) + ".png");
            break;
        case rank_ui::RankMark::Digits: {
            // The atlas cells are 30 wide around narrower digits: placed one by one, a digit's
            // step closes the gaps a plain row of cells leaves ("9 5").
            const std::string digits = std::to_string(position);
            mark = Node::create();
            mark->setContentSize(Size{kDigitStep * float(digits.size() - 1) + 30.f, 37.f});
            mark->setAnchorPoint(Vec2{0.5f, 0.5f});
            for (size_t i = 0; i < digits.size(); ++i) {
                LabelAtlas* digit =
                    LabelAtlas::create(digits.substr(i, 1), look_.folder + "/ico_number_rank.png", 30, 37, '0');
                if (!digit) continue;
                digit->setAnchorPoint(Vec2{0.f, 0.f});
                digit->setPosition(Vec2{kDigitStep * float(i), 0.f});
                mark->addChild(digit);
            }
            break;
        }
        case rank_ui::RankMark::Label:
            if (Label* l = Label::createWithSystemFont(std::to_string(position), "", kMarkFontSize)) {
                l->setTextColor(opaque(colours[0]));
                mark = l;
            }
            break;
    }
    if (mark) {
        // A long rank number stays in its column, clear of the name.
        const float width = mark->getContentSize().width * mark->getScaleX();
        if (width > kMarkMaxWidth) mark->setScale(mark->getScale() * kMarkMaxWidth / width);
        mark->setName(rank_layout::kRowMark);
        mark->setPosition(Vec2{kMarkX, kRowHeight / 2});
        item->addChild(mark, 1);
    }
    const std::string drawn = rank_ui::drawableName(row.name);
    if (Label* name = Label::createWithSystemFont(drawn, "", kRowFontSize)) {
        name->setName(rank_layout::kRowName);
        name->setAnchorPoint(Vec2{0.f, 0.5f});
        name->setPosition(Vec2{kNameX, kRowHeight / 2});
        name->setTextColor(opaque(colours[1]));
        fitWidth(name, drawn, kNameWidth);
        item->addChild(name, 1);
    }
    if (Label* value = Label::createWithSystemFont(std::to_string(row.entry.value), "", kRowFontSize)) {
        value->setName(rank_layout::kRowValue);
        value->setAnchorPoint(Vec2{1.f, 0.5f});
        value->setPosition(Vec2{kValueRight, kRowHeight / 2});
        value->setTextColor(opaque(colours[2]));
        item->addChild(value, 1);
    }
    return item;
}

void RankLayer::fillOwnLabels(const rank_ui::RankRowView& row) {
    const char* names[] = {rank_layout::kMyRank, rank_layout::kMyName, rank_layout::kMyScore};
    std::string texts[] = {std::to_string(row.entry.position), rank_ui::drawableName(row.name),
                           std::to_string(row.entry.value)};
    // Each in its own column of the panel: a long rank, name or score never runs into the next.
    const float widths[] = {kOwnRankWidth, kOwnNameWidth, kOwnRankWidth};
    for (int i = 0; i < 3; ++i) {
        if (ui::Text* t = label(names[i])) {
            t->setString(texts[i]);
            fitWidth(t, texts[i], widths[i]);
            t->setTextColor(opaque(look_.mine[i]));
        }
    }
}

void RankLayer::openEditor() {
    if (!inputPanel_) return;
    inputPanel_->stopAllActions();
    inputPanel_->runAction(MoveTo::create(kEditorSlideSeconds, Vec2{editorShownX_, inputPanel_->getPositionY()}));
    if (field_) field_->attachWithIME();
}

void RankLayer::closeEditor() {
    if (!inputPanel_) return;
    if (field_) field_->detachWithIME();
    inputPanel_->stopAllActions();
    inputPanel_->runAction(MoveTo::create(kEditorSlideSeconds, Vec2{editorHiddenX_, inputPanel_->getPositionY()}));
}

void RankLayer::sureModifyNameCallback() {
    std::string text = field_ ? field_->getString() : std::string();
    switch (rank_ui::checkNewName(text, size_t(look_.nameBytes))) {
        case rank_ui::NameCheck::Empty: kestrin::common::showToast(look_.emptyNameToast); return;
        case rank_ui::NameCheck::TooLong: kestrin::common::showToast(look_.tooLongToast); return;
        case rank_ui::NameCheck::Ok: break;
    }
    CGameBaseInfo::SendCmdForModifyName(text.c_str());
    closeEditor();
    if (ui::Text* t = label(rank_layout::kMyName)) {
        t->setString(text);
        fitWidth(t, text, kOwnNameWidth);
    }
    showOwnName(text);
    if (noNameHint_) schedule(&RankLayer::watchForName, 0.1f);
}

// The player's own row shows the new name at once, as the own labels do.
void RankLayer::showOwnName(const std::string& text) {
    if (!list_) return;
    for (size_t i = 0; i < rows_.size() && i < builtRows_; ++i) {
        if (!rows_[i].own) continue;
        rows_[i].name = rank_ui::displayName(text, kRowNameBytes);
        Node* item = list_->getInnerContainer()->getChildByTag(rank_layout::kRowTagBase + int(i));
        auto* name = item ? dynamic_cast<Label*>(item->getChildByName(rank_layout::kRowName)) : nullptr;
        if (!name) continue;
        const std::string drawn = rank_ui::drawableName(rows_[i].name);
        name->setString(drawn);
        fitWidth(name, drawn, kNameWidth);
    }
}

// The hint goes once the server has taken a name ("GameUserName" is written when the net worker's
// rename is answered).
void RankLayer::watchForName(float) {
    if (!rank_ui::hasDisplayName(CGameBaseInfo::GetGameUserName())) return;
    if (noNameHint_) {
        noNameHint_->removeFromParent();
        noNameHint_ = nullptr;
    }
    unschedule(&RankLayer::watchForName);
}

void RankLayer::leave() {
    if (field_) field_->detachWithIME();
    Director::getInstance()->popScene();
}

void RankLayer::onExit() {
    CNetOper* net = CNetOper::GetInstance();
    {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        net->m_lstNearByRank.clear();
        net->m_lstTotalRank.clear();
        // A late answer must not fill the next visit.
        net->m_lstMyPosition.clear();
        net->m_lstMyPositionDone.clear();
    }
    Layer::onExit();
}
