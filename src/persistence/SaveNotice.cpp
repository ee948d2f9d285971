#include "persistence/SaveNotice.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace persistence {

namespace {

struct State {
    std::mutex lock;
    SaveFailedNotice notice;
    std::set<std::string, std::less<>> failing;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void setSaveFailedNotice(SaveFailedNotice notice) {
    std::lock_guard<std::mutex> lk(state().lock);
    state().notice = std::move(notice);
}

bool noteSaveResult(const std::string& group, bool ok) {
    SaveFailedNotice tell;
    {
        std::lock_guard<std::mutex> lk(state().lock);
        if (ok) {
            state().failing.erase(group);
            return true;
        }
        if (!state().failing.insert(group).second) return false;
        tell = state().notice;
    }
    QE_LOGW("saving %s failed: telling the player, keeping the last good save", group.c_str());
    if (tell) tell(group);
    return false;
}

void resetSaveFailures() {
    std::lock_guard<std::mutex> lk(state().lock);
    state().failing.clear();
}

}  // namespace persistence
