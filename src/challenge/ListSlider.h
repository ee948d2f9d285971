#pragma once
// A vertical list and the slider beside it, as the catalogue pages and the statistics show them:
// the slider reads how far the list is scrolled (0 the top row, 100 the last) and a drag on the
// slider scrolls the list there. The page calls follow() every frame, so the slider keeps up
// with drags, flings and bounces of the list alike.
namespace qe::ui {
class ListView;
class Slider;
}  // namespace qe::ui

class ListSlider {
public:
    ListSlider() = default;
    // Wires the slider's drags to the list; either may be null (nothing happens then).
    ListSlider(qe::ui::ListView* list, qe::ui::Slider* slider);

    // How far the list is scrolled, 0..100; 0 when everything fits.
    static float percentOf(const qe::ui::ListView* list);
    static void scrollTo(qe::ui::ListView* list, float percent);

    // Moves the slider to the list's scroll position; the percent it shows.
    float follow() const;

private:
    qe::ui::ListView* list = nullptr;
    qe::ui::Slider* slider = nullptr;
};
