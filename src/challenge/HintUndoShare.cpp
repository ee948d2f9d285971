#include "challenge/HintUndoShare.h"

#include "app/StartUI.h"
#include "challenge/PropShareTags.h"
#include "chess_ui/PlayUIWs.h"
#include "chess_ui/logic/PropAllowance.h"
#include "engine/platform/SettingsStore.h"

bool HintUndoShare::setup(const std::string& layout, PlayUIWs* layer, int kind) {
    play = layer;
    return initBase(layout, layer, kind);
}

bool HintUndoShare::initPanel(qe::ui::Widget*) {
    closesOnBack = true;
    for (const auto& [tag, platform] : propshare_tags::kPlatforms) {
        int t = tag, p = platform;
        wireButton(t, [this, t, p] {
            StartUI::sharetheGamePlat(p);
            auto& store = qe::SettingsStore::getInstance();
            if (t == propshare_tags::kLiftingShare && !store.getBoolForKey(PropAllowance::kNoLimitKey, false)) {
                store.setBoolForKey(PropAllowance::kNoLimitKey, true);
                store.flush();
                if (play) {
                    play->setNoLimit(true);
                    play->checkHintUndoLimit();
                }
            }
            closeNextFrame();
        });
    }
    wireButton(propshare_tags::kClose, [this] { closeNextFrame(); });
    return true;
}
