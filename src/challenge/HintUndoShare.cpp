#include "challenge/HintUndoShare.h"

#include "app/StartUI.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/platform/SettingsStore.h"

namespace {
// Button tag -> share platform type.
constexpr int kPlatforms[][2] = {{134, 24}, {136, 1}, {137, 22}, {138, 23}, {139, 6}};
}  // namespace

bool HintUndoShare::setup(const std::string& layout, PlayUIWs* layer, int kind) {
    play = layer;
    return initBase(layout, layer, kind);
}

bool HintUndoShare::initPanel(qe::ui::Widget*) {
    for (const auto& [tag, platform] : kPlatforms) {
        int t = tag, p = platform;
        wireButton(t, [this, t, p] {
            StartUI::sharetheGamePlat(p);
            auto& store = qe::SettingsStore::getInstance();
            if (t == 134 && !store.getBoolForKey("nolimit", false)) {
                store.setBoolForKey("nolimit", true);
                store.flush();
                if (play) {
                    play->setNoLimit(true);
                    play->checkHintUndoLimit();
                }
            }
            closeNextFrame();
        });
    }
    wireButton(140, [this] { closeNextFrame(); });
    return true;
}
