#include "challenge/ListSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"

using namespace qe;

ListSlider::ListSlider(ui::ListView* l, ui::Slider* s) : list(l), slider(s) {
    if (!list || !slider) return;
    slider->addEventListener([l, s](Ref*, ui::Slider::EventType type) {
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED) scrollTo(l, float(s->getPercent()));
    });
}

float ListSlider::percentOf(const ui::ListView* list) {
    // The inner container sits at (content - inner) with its top row showing, at 0 with its last.
    const float d = list->getContentSize().height - list->getInnerContainerSize().height;
    if (d >= 0.f) return 0.f;
    return std::clamp((list->getInnerContainerPosition().y - d) / -d * 100.f, 0.f, 100.f);
}

void ListSlider::scrollTo(ui::ListView* list, float percent) {
    const float d = list->getContentSize().height - list->getInnerContainerSize().height;
    if (d >= 0.f) return;
    const Vec2 at = list->getInnerContainerPosition();
    list->setInnerContainerPosition(Vec2{at.x, d * (1.f - std::clamp(percent, 0.f, 100.f) / 100.f)});
}

float ListSlider::follow() const {
    if (!list) return 0.f;
    const float p = percentOf(list);
    if (slider) slider->setPercent(int(std::lround(p)));
    return p;
}
