#include "challenge/HeroRank.h"

#include "challenge/HeroRankTags.h"
#include "common/PubUtil.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "persistence/SaveFileManager.h"

using namespace qe;

namespace {
const char* kRowPictures[12] = {"herorank/zhanji.png",  "herorank/ccml.png",      "herorank/dengtrs.png",
                                "herorank/luhuocq.png", "herorank/chushenrh.png", "herorank/aoshiqx.png",
                                "herorank/degnfzj.png", "herorank/tianrhy.png",   "herorank/shafdq.png",
                                "herorank/lubiant.png", "herorank/xiangqimp.png", "herorank/anqi.png"};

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
    int rows[12][3] = {};
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 3; ++c) {
            rows[r + 1][c] = table[r * 3 + c];
            rows[0][c] += table[r * 3 + c];
        }
    }
    sumWin = rows[0][0];
    auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, herorank_tags::kList));
    if (!list) return true;
    for (int r = 0; r < 12; ++r) list->pushBackCustomItem(createRow(kRowPictures[r], rows[r]));
    sliderLink =
        ListSlider(list, dynamic_cast<ui::Slider*>(ui::Helper::seekWidgetByName(root, herorank_tags::kSlider)));
    scheduleUpdate();
    return true;
}

void HeroRank::update(float) { sliderLink.follow(); }
