#include "earn/logic/FollowAccount.h"

#include <cstdint>
#include <cstdlib>

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "net/GameBaseInfo.h"
#include "net/OpenAppInfo.h"

namespace earn {

bool isFollowAllowedByVersion() {
    if (!host::appVerTypeHas("NO_WEIXIN")) return true;
    return host::calendarDaysBetween(kestrin::common::getFirstStartGameTime(), qe::Clock::get().wallSeconds()) >= 1;
}

bool isFollowButtonShown() {
    if (!host::isChineseLanguage() || !isFollowAllowedByVersion()) return false;
    int32_t words[3] = {0, 0, 0};
    const float version = std::strtof(kestrin::common::getAppVersion().c_str(), nullptr);
    const int port = host::appInfoServerPort();
    if (!net::GetWeixinOK(host::appInfoServerHost(), static_cast<uint16_t>(port > 0 && port < 65536 ? port : 0),
                          CGameBaseInfo::GetPackageName(), version, words))
        return false;
    return words[2] != 0 && ns_common::MyUserHelper::getInstance()->getHideWeixin() != 1;
}

void noteFollowVisit() {
    auto& store = qe::SettingsStore::getInstance();
    if (store.getBoolForKey(kFollowVisitedKey, false)) return;
    kestrin::common::onEvent(kFollowVisitedKey);
    store.setBoolForKey(kFollowVisitedKey, true);
    store.flush();
}

}  // namespace earn
