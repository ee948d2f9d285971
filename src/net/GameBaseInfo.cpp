#include "net/GameBaseInfo.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "net/NetConfig.h"

namespace {

constexpr const char* kKeyGameFlag = "GameFlag";
constexpr const char* kKeyUserName = "GameUserName";
constexpr const char* kKeyReferee = "GameReferee";
constexpr const char* kKeyUserKey = "GameKey";
constexpr const char* kDefaultName = "----";

std::atomic<int> g_gameId{0};
std::mutex g_mutex;  // guards the identity and the providers
GameBaseInfo m_stGameBaseInfo{0, "----"};
std::function<std::string()> g_devId;
std::function<std::string()> g_package;

std::string_view fixedText(const char* p, size_t n) { return std::string_view(p, strnlen(p, n)); }

template <typename Rec>
void fillIdentity(Rec& r, int gameFlag) {
    r.gameId = CGameBaseInfo::GetGameId();
    r.gameFlag = gameFlag;
    net::copyText(r.devId, CGameBaseInfo::GetDevId());
}

_net_oper_cmd blank(int type) {
    _net_oper_cmd cmd;
    std::memset(&cmd, 0, sizeof cmd);
    cmd.type = type;
    return cmd;
}

}  // namespace

bool CGameBaseInfo::Start(const std::string& host, uint16_t port, int gameId) {
    SetGameId(gameId);
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    net::loadNetSettings(store);
    if (!CNetOper::GetInstance()->Start(host, port)) return false;
    int flag = store.getIntegerForKey(kKeyGameFlag, 0);
    // No user yet, or one from before keys: ask for the flag (the same one) and its key.
    if (flag == 0 || !GetUserKey().known) SendCmdForGameFlag(nullptr, nullptr);
    if (flag == 0) return true;
    std::string name = store.getStringForKey(kKeyUserName, kDefaultName);
    std::lock_guard<std::mutex> lock(g_mutex);
    m_stGameBaseInfo.gameFlag = flag;
    net::copyText(m_stGameBaseInfo.userName, name);
    return true;
}

void CGameBaseInfo::Stop() { CNetOper::GetInstance()->Stop(); }

void CGameBaseInfo::SetDevIdProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_devId = std::move(provider);
}

void CGameBaseInfo::SetPackageNameProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_package = std::move(provider);
}

std::string CGameBaseInfo::GetDevId() {
    std::function<std::string()> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_devId;
    }
    return f ? f() : std::string();
}

std::string CGameBaseInfo::GetPackageName() {
    std::function<std::string()> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_package;
    }
    return f ? f() : std::string();
}

int CGameBaseInfo::GetGameId() { return g_gameId.load(); }
void CGameBaseInfo::SetGameId(int gameId) { g_gameId.store(gameId); }

int CGameBaseInfo::GetGameFlag() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return m_stGameBaseInfo.gameFlag;
}

std::string CGameBaseInfo::GetGameUserName() {
    std::string name;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        name = fixedText(m_stGameBaseInfo.userName, sizeof m_stGameBaseInfo.userName);
    }
    return qe::SettingsStore::getInstance().getStringForKey(kKeyUserName, name);
}

std::string CGameBaseInfo::GetRefereeName() {
    return qe::SettingsStore::getInstance().getStringForKey(kKeyReferee, "");
}

void CGameBaseInfo::SaveGameFlag(int flag) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        m_stGameBaseInfo.gameFlag = flag;
    }
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    store.setIntegerForKey(kKeyGameFlag, flag);
    store.flush();
}

SUserKey CGameBaseInfo::GetUserKey() {
    SUserKey key;
    const std::string hex = qe::SettingsStore::getInstance().getStringForKey(kKeyUserKey, "");
    if (hex.size() != 2 * net::kUserKeySize) return key;
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < net::kUserKeySize; ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return SUserKey{};
        key.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    key.known = true;
    return key;
}

void CGameBaseInfo::SaveUserKey(const SUserKey& key) {
    if (!key.known) return;
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : key.bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    store.setStringForKey(kKeyUserKey, hex);
    store.flush();
}

void CGameBaseInfo::SaveGameUserName(const char* name) {
    StageGameUserName(name ? std::string(fixedText(name, 64)) : std::string());
    qe::SettingsStore::getInstance().flush();
}

void CGameBaseInfo::StageGameUserName(const std::string& name) {
    std::string text = name.substr(0, std::min(name.find('\0'), size_t(63)));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        net::copyText(m_stGameBaseInfo.userName, text);
    }
    qe::SettingsStore::getInstance().setStringForKey(kKeyUserName, text);
}

void CGameBaseInfo::StageRefereeName(const std::string& referee) {
    qe::SettingsStore::getInstance().setStringForKey(kKeyReferee, referee);
}

void CGameBaseInfo::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    m_stGameBaseInfo.gameFlag = 0;
    net::copyText(m_stGameBaseInfo.userName, kDefaultName);
}

void CGameBaseInfo::SendCmdForGameFlag(NetFollowCallback followUp, void* followUpCopy) {
    _net_oper_cmd cmd = blank(NET_CMD_GAME_ID);
    net::copyText(cmd.u.gameId.devId, GetDevId());
    cmd.u.gameId.onResult = &CGameBaseInfo::SaveGameFlag;
    cmd.u.gameId.onFollowUp = followUp;
    cmd.u.gameId.followUp = followUpCopy;
    CNetOper::GetInstance()->PushCmd(cmd);
}

int CGameBaseInfo::QueueOrDefer(_net_oper_cmd& cmd) {
    if (GetGameFlag() != 0) {
        CNetOper::GetInstance()->PushCmd(cmd);
        return 0;
    }
    // Ownership of the copy travels with the type-1 record until the worker frees it.
    auto copy = std::make_unique<_net_oper_cmd>(cmd);
    SendCmdForGameFlag(&CGameBaseInfo::CmdCallBack, copy.release());
    return -1;
}

void CGameBaseInfo::CmdCallBack(void* pointer) {
    if (!pointer) return;
    CNetOper::GetInstance()->PushCmd(*static_cast<const _net_oper_cmd*>(pointer));
}

int CGameBaseInfo::SendCmdForModifyName(const char* name) {
    _net_oper_cmd cmd = blank(NET_CMD_MODIFY_NAME);
    fillIdentity(cmd.u.modifyName, GetGameFlag());
    net::copyText(cmd.u.modifyName.name, name ? fixedText(name, 64) : std::string_view());
    cmd.u.modifyName.onDone = &CGameBaseInfo::SaveGameUserName;
    return QueueOrDefer(cmd);
}

namespace {
_net_oper_cmd bestValues(int type, const _best_value* values, int n) {
    _net_oper_cmd cmd = blank(type);
    fillIdentity(cmd.u.setBest, CGameBaseInfo::GetGameFlag());
    if (n > kMaxCmdEntries) {
        QE_LOGW("SendCmdForSetBestValue: %d values, only %d sent", n, kMaxCmdEntries);
        n = kMaxCmdEntries;
    }
    if (!values || n < 0) n = 0;
    for (int i = 0; i < n; ++i) {
        cmd.u.setBest.values[i] = values[i];
        cmd.u.setBest.values[i].tabName[sizeof values[i].tabName - 1] = 0;
    }
    cmd.u.setBest.count = n;
    return cmd;
}
}  // namespace

int CGameBaseInfo::SendCmdForSetBestValue(const _best_value* values, int n) {
    _net_oper_cmd cmd = bestValues(NET_CMD_SET_BEST, values, n);
    return QueueOrDefer(cmd);
}

int CGameBaseInfo::SendCmdForSetDareValue(const _best_value* values, int n) {
    _net_oper_cmd cmd = bestValues(NET_CMD_SET_DARE, values, n);
    return QueueOrDefer(cmd);
}

int CGameBaseInfo::SendCmdForGetBestValue(const _tab_name* tables, int n) {
    _net_oper_cmd cmd = blank(NET_CMD_GET_BEST);
    fillIdentity(cmd.u.getBest, GetGameFlag());
    if (!tables || n < 0) n = 0;
    if (n > kMaxCmdEntries) n = kMaxCmdEntries;
    for (int i = 0; i < n; ++i) {
        cmd.u.getBest.tabs[i] = tables[i];
        cmd.u.getBest.tabs[i].tabName[sizeof tables[i].tabName - 1] = 0;
    }
    cmd.u.getBest.count = n;
    return QueueOrDefer(cmd);
}

namespace {
_net_oper_cmd rankCmd(int type, int category, int hurdle, int entries, const char* table) {
    _net_oper_cmd cmd = blank(type);
    _cmd_get_myrank& r = cmd.u.myRank;
    fillIdentity(r, CGameBaseInfo::GetGameFlag());
    r.category = category;
    r.hurdle = hurdle;
    net::copyText(r.tabName, table ? fixedText(table, 32) : std::string_view());
    net::copyText(r.userName, CGameBaseInfo::GetGameUserName());
    r.entries = entries;
    return cmd;
}
}  // namespace

int CGameBaseInfo::SendCmdForGetMyRank(int category, int hurdle, int entries, const char* table) {
    _net_oper_cmd cmd = rankCmd(NET_CMD_MY_RANK, category, hurdle, entries, table);
    return QueueOrDefer(cmd);
}

int CGameBaseInfo::SendCmdForGetTotalRank(int category, int hurdle, int entries, const char* table) {
    _net_oper_cmd cmd = rankCmd(NET_CMD_TOTAL_RANK, category, hurdle, entries, table);
    return QueueOrDefer(cmd);
}

int CGameBaseInfo::SendCmdForGetScoreRank(int category, int hurdle, int score, char order, const char* table) {
    int flag = GetGameFlag();
    if (flag == 0) return -1;
    _net_oper_cmd cmd = blank(NET_CMD_SCORE_RANK);
    _cmd_get_mycrank& r = cmd.u.scoreRank;
    fillIdentity(r, flag);
    r.category = category;
    r.hurdle = hurdle;
    net::copyText(r.tabName, table ? fixedText(table, 32) : std::string_view());
    net::copyText(r.userName, GetGameUserName());
    r.order = order;
    r.score = score;
    CNetOper::GetInstance()->PushCmd(cmd);
    return 0;
}

int CGameBaseInfo::SendCmdForGetMyPostion(int category, int hurdle, const char* table) {
    _net_oper_cmd cmd = blank(NET_CMD_MY_POSITION);
    _cmd_get_my_position& r = cmd.u.myPosition;
    fillIdentity(r, GetGameFlag());
    r.category = category;
    r.hurdle = hurdle;
    net::copyText(r.tabName, table ? fixedText(table, 32) : std::string_view());
    return QueueOrDefer(cmd);
}
