#include "challenge/MovesPage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "app/ButtonClick.h"
#include "challenge/MenuTags.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "rules/PositionStructMD.h"

using namespace qe;
namespace tags = menu_moves_tags;

namespace {

constexpr float kRowHeight = 56.f;
constexpr float kFontSize = 36.f;
// Column starts inside the list: number, red's ply, black's ply.
constexpr float kNumberX = 12.f, kRedX = 110.f, kBlackX = 320.f;
const Color4B kNumberColor{200, 180, 140, 255};
const Color4B kRedColor{255, 150, 120, 255};
const Color4B kBlackColor{246, 231, 198, 255};

ui::Text* cell(const std::string& text, const char* name, size_t row, float x, float y, const Color4B& color) {
    ui::Text* t = ui::Text::create(text, "fonts/ukai.ttc", kFontSize);
    t->setName(name + std::to_string(row));
    t->setAnchorPoint(Vec2(0.f, 0.5f));
    t->setPosition(Vec2(x, y));
    t->setTextColor(color);
    return t;
}

}  // namespace

rules::GameRecord MovesPage::recordOf(const PlayUIWs& play) {
    std::vector<rules::PlayedMove> moves;
    for (const _move_pccapture& m : play.getUndoStack()) moves.push_back({m.mv, m.pcCaptured});
    const PositionStructMD* pos = play.getPosStruct();
    // Plies sliding back are already off the undo stack but still on the board until their slide
    // ends: take them back on a copy so the board and the moves agree.
    uint8_t board[256];
    std::copy(std::begin(pos->ucpcSquares), std::end(pos->ucpcSquares), board);
    play.getUndoSlides().revertOn(board);
    return rules::GameRecord(board, play.getUndoSlides().settledSide(pos->side), moves);
}

ui::Widget* MovesPage::create(const rules::GameRecord& record, std::function<void()> onBack) {
    ui::Widget* page = ui::LayoutReader::createFromFile("menu/menu_moves.json");
    if (!page) return nullptr;
    std::vector<rules::GameRecord::Row> rows = record.rows();
    if (auto* list = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByTag(page, tags::kList))) {
        Size view = list->getContentSize();
        float height = std::max(view.height, kRowHeight * static_cast<float>(rows.size()));
        list->setInnerContainerSize(Size(view.width, height));
        for (size_t i = 0; i < rows.size(); ++i) {
            float y = height - kRowHeight * (static_cast<float>(i) + 0.5f);
            list->addChild(cell(rows[i].number, tags::kRowNumber, i, kNumberX, y, kNumberColor));
            list->addChild(cell(rows[i].red, tags::kRowRed, i, kRedX, y, kRedColor));
            list->addChild(cell(rows[i].black, tags::kRowBlack, i, kBlackX, y, kBlackColor));
        }
        // The latest moves are what a player opens the list for.
        list->jumpToBottom();
    }
    if (ui::Widget* empty = ui::Helper::seekWidgetByTag(page, tags::kEmpty)) empty->setVisible(rows.empty());
    if (ui::Widget* copy = ui::Helper::seekWidgetByTag(page, tags::kCopy)) {
        copy->setTouchEnabled(true);
        onClick(copy, [text = record.copyText()] {
            kestrin::common::copyMsgToClipboard(text);
            kestrin::common::showToast(host::isChineseLanguage() ? "棋谱已复制" : "Moves copied");
        });
    }
    if (ui::Widget* back = ui::Helper::seekWidgetByTag(page, tags::kBack)) {
        back->setTouchEnabled(true);
        onClick(back, std::move(onBack));
    }
    return page;
}
