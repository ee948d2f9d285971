#pragma once
// The share page: the player's number, the share count and the gold waiting to be gained. Each
// platform button shares the page's text; a successful share puts that platform's gold into the
// unclaimed gold once a day. New referrals found on the server join it when the page opens; the
// gain button moves it all into the balance.
#include "earn/EarnPage.h"

namespace ns_common {

class CShareLayer : public EarnPage {
public:
    static CShareLayer* create();
    bool setup();
    void sharePlat(int index);
    void SearchFeferee();
    void gain();
    void refresh();

private:
    // Shares run by the host answer later; the page may be gone by then.
    static void onShared(int state, int platformType);
};

class CShareScene {
public:
    static bool open();
};

}  // namespace ns_common
