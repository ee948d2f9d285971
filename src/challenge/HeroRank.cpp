#include "challenge/HeroRank.h"

#include <algorithm>
#include <cmath>

#include "challenge/HeroRankTags.h"
#include "common/PubUtil.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextAtlas.h"
#include "persistence/SaveFileManager.h"

using namespace qe;

namespace {
const char* kRowPictures[12] = {"herorank/zhanji.png",  "herorank/ccml.png",      "herorank/dengtrs.png",
                                "herorank/luhuocq.png", "herorank/chushenrh.png", "herorank/aoshiqx.png",
                                "herorank/degnfzj.png", "herorank/tianrhy.png",   "herorank/shafdq.png",
                                "herorank/lubiant.png", "herorank/xiangqimp.png", "herorank/anqi.png"};

ui::TextAtlas* number(int value) {
    return ui::TextAtlas::create(PUB_strformat("%d", value), "herorank/number.png", 42, 65, "0");
}
}  // namespace

void HeroRank::wireSlider(ui::ListView* list) {
    auto* slider = dynamic_cast<ui::Slider*>(ui::Helper::seekWidgetByName(root, herorank_tags::kSlider));
    if (!slider) return;
    slider->setPercent(0);
    // The slider drives the list (0 the top row, 100 the last) and follows it when it is dragged.
    slider->addEventListener([list](Ref* sender, ui::Slider::EventType type) {
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
            list->jumpToPercentVertical(float(static_cast<ui::Slider*>(sender)->getPercent()));
    });
    list->addEventListener([list, slider](Ref*, ui::ScrollView::EventType type) {
        if (type != ui::ScrollView::EventType::SCROLLING) return;
        float range = list->getInnerContainerSize().height - list->getContentSize().height;
        if (range <= 0) return;
        float fromTop = list->getInnerContainerPosition().y + range;  // 0 at the top
        slider->setPercent(int(std::lround(std::clamp(fromTop / range, 0.f, 1.f) * 100.f)));
    });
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
    for (int r = 0; r < 12; ++r) {
        ui::Layout* row = ui::Layout::create();
        row->setContentSize(Size{610.f, 145.f});
        Sprite* pic = Sprite::create(kRowPictures[r]);
        pic->setPosition(305.f, 72.f);
        row->addChild(pic, 0);
        const float xs[3] = {86.f, 197.f, 319.f};
        for (int c = 0; c < 3; ++c) {
            ui::TextAtlas* n = number(rows[r][c]);
            n->setPosition(xs[c], 40.f);
            row->addChild(n, 1);
        }
        ui::TextAtlas* rate = number(winRate(rows[r][0], rows[r][1], rows[r][2]));
        rate->setPosition(95.f, 129.f);
        row->addChild(rate, 1);
        Sprite* line = Sprite::create("herorank/tiao.png");
        line->setPosition(305.f, 0.f);
        row->addChild(line, 1);
        list->pushBackCustomItem(row);
    }
    wireSlider(list);
    return true;
}
