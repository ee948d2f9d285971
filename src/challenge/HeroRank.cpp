#include "challenge/HeroRank.h"

#include <iterator>

#include "challenge/HeroRankTags.h"
#include "common/PubUtil.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "persistence/RecordCodec.h"
#include "persistence/SaveFileManager.h"

using namespace qe;

namespace {
// The page's rows after the total, by the file's row: the seven levels, two players, the three
// puzzle catalogues, dark chess.
struct PageRow {
    int fileRow;
    const char* picture;
};
constexpr PageRow kPageRows[] = {
    {0, "herorank/ccml.png"},      {1, "herorank/dengtrs.png"},
    {2, "herorank/luhuocq.png"},   {3, "herorank/chushenrh.png"},
    {4, "herorank/aoshiqx.png"},   {5, "herorank/degnfzj.png"},
    {6, "herorank/tianrhy.png"},   {persistence::kHeroRankTwoPlayersRow, "herorank/renren.png"},
    {7, "herorank/shafdq.png"},    {8, "herorank/lubiant.png"},
    {9, "herorank/xiangqimp.png"}, {10, "herorank/anqi.png"},
};
static_assert(std::size(kPageRows) == persistence::kHeroRankRows);

// A row of 610 x 145: the row's name over its wins, losses and draws (under the list's column
// heads), the win rate large on the right, the separator along the bottom edge.
constexpr Size kRowSize{610.f, 145.f};
constexpr Vec2 kNamePoint{150.f, 105.f};
constexpr float kNameScale = 0.8f;
constexpr float kCountX[3] = {86.f, 197.f, 319.f};
constexpr float kCountY = 40.f;
constexpr float kCountScale = 0.8f;
// A count never grows into its neighbour's column.
constexpr float kCountWidth = 100.f;
constexpr Vec2 kRatePoint{490.f, 72.f};
constexpr float kRateWidth = 150.f;
constexpr const char* kCountNames[3] = {herorank_tags::kWins, herorank_tags::kLosses, herorank_tags::kDraws};

// A number in the picture font, as large as `scale` allows within `width`.
ui::TextAtlas* number(int value, const char* name, const Vec2& at, float scale, float width) {
    auto* n = ui::TextAtlas::create(PUB_strformat("%d", value), "herorank/number.png", 42, 65, "0");
    n->setName(name);
    const float w = n->getContentSize().width;
    n->setScale(w * scale > width ? width / w : scale);
    n->setPosition(at);
    return n;
}
}  // namespace

ui::Widget* HeroRank::createRow(const char* picture, const int counts[3]) {
    ui::Layout* row = ui::Layout::create();
    row->setContentSize(kRowSize);
    Sprite* name = Sprite::create(picture);
    name->setName(herorank_tags::kRowName);
    name->setScale(kNameScale);
    name->setPosition(kNamePoint);
    row->addChild(name, 0);
    for (int c = 0; c < 3; ++c)
        row->addChild(number(counts[c], kCountNames[c], Vec2{kCountX[c], kCountY}, kCountScale, kCountWidth), 1);
    ui::TextAtlas* rate =
        number(winRate(counts[0], counts[1], counts[2]), herorank_tags::kRate, kRatePoint, 1.f, kRateWidth);
    row->addChild(rate, 1);
    ui::Text* percent = ui::Text::create("%", "", 34.f);
    percent->setName(herorank_tags::kPercentSign);
    percent->setColor(Color3B(232, 194, 106));
    percent->setAnchorPoint(Vec2{0.f, 0.5f});
    const float rateRight = kRatePoint.x + rate->getContentSize().width * rate->getScaleX() / 2;
    percent->setPosition(rateRight + 6.f, kRatePoint.y - 8.f);
    row->addChild(percent, 1);
    Sprite* line = Sprite::create("herorank/tiao.png");
    line->setPosition(kRowSize.width / 2, 0.f);
    row->addChild(line, 1);
    return row;
}

int HeroRank::winRate(int wins, int losses, int draws) {
    int total = wins + losses + draws;
    return total > 0 ? wins * 100 / total : 0;
}

bool HeroRank::initPanel(ui::Widget*) {
    wireButton(herorank_tags::kClose, [this] { closeNextFrame(); });
    persistence::HeroRankTable table = SaveFileManager::getInstance()->readHeroRankInfo();
    int total[3] = {};
    for (size_t i = 0; i < table.size(); ++i) total[i % 3] += table[i];
    sumWin = total[0];
    auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, herorank_tags::kList));
    if (!list) return true;
    list->pushBackCustomItem(createRow("herorank/zhanji.png", total));
    for (const PageRow& r : kPageRows) {
        const int counts[3] = {table[size_t(r.fileRow * 3)], table[size_t(r.fileRow * 3 + 1)],
                               table[size_t(r.fileRow * 3 + 2)]};
        list->pushBackCustomItem(createRow(r.picture, counts));
    }
    sliderLink =
        ListSlider(list, dynamic_cast<ui::Slider*>(ui::Helper::seekWidgetByName(root, herorank_tags::kSlider)));
    scheduleUpdate();
    return true;
}

void HeroRank::update(float) { sliderLink.follow(); }
