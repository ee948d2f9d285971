#include "net/NetOper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "net/GameBaseInfo.h"
#include "net/NetBestValueDb.h"
#include "net/SWL.h"

namespace {

// An empty queue is checked again after this long (a push wakes the worker at once).
constexpr auto kIdleWait = std::chrono::milliseconds(30);
// A user creation the server did not answer is tried again after this long, doubling up to
// the last (a session that starts while the server is away recovers once it is back).
constexpr int kFirstRetryMs = 2000;
constexpr int kLastRetryMs = 60000;

int clampCount(int n) { return n < 0 ? 0 : (n > kMaxCmdEntries ? kMaxCmdEntries : n); }

SIdentity identity(int gameId, int gameFlag, const char* devId) {
    SIdentity id;
    id.gameId = gameId;
    id.gameFlag = gameFlag;
    net::copyText(id.devId, std::string_view(devId, strnlen(devId, 48)));
    return id;
}

std::string_view fixedText(const char* p, size_t n) { return std::string_view(p, strnlen(p, n)); }

void setCmdGameFlag(_net_oper_cmd& cmd, int flag) {
    switch (cmd.type) {
        case NET_CMD_MODIFY_NAME: cmd.u.modifyName.gameFlag = flag; break;
        case NET_CMD_SET_BEST:
        case NET_CMD_SET_DARE: cmd.u.setBest.gameFlag = flag; break;
        case NET_CMD_GET_BEST: cmd.u.getBest.gameFlag = flag; break;
        case NET_CMD_MY_RANK:
        case NET_CMD_TOTAL_RANK: cmd.u.myRank.gameFlag = flag; break;
        case NET_CMD_SCORE_RANK: cmd.u.scoreRank.gameFlag = flag; break;
        case NET_CMD_MY_POSITION: cmd.u.myPosition.gameFlag = flag; break;
        default: break;
    }
}

_cmd_res_rank toResRank(const SRankEntry& e, int type) {
    _cmd_res_rank r{};
    r.gameFlag = e.gameFlag;
    r.value = e.value;
    net::copyText(r.name, fixedText(e.name, sizeof e.name));
    r.position = e.position;
    r.cmdType = type;
    return r;
}

}  // namespace

void NetFreeFollowUp(_net_oper_cmd& cmd) {
    if (cmd.type != NET_CMD_GAME_ID || !cmd.u.gameId.followUp) return;
    std::unique_ptr<_net_oper_cmd> owned(static_cast<_net_oper_cmd*>(cmd.u.gameId.followUp));
    cmd.u.gameId.followUp = nullptr;
    NetFreeFollowUp(*owned);  // a deferred record is never itself type 1, but stay safe
}

CNetOper* CNetOper::GetInstance() {
    static CNetOper instance;
    return &instance;
}

CNetOper::~CNetOper() {
    Stop();
    Reset();
}

std::string CNetOper::RankKey(int gameId, int category, int hurdle, const char* table, size_t maxLen) {
    std::string key = std::to_string(gameId) + "_" + std::to_string(category) + "_" + std::to_string(hurdle) + "_" +
                      std::string(fixedText(table, 32));
    if (key.size() > maxLen) key.resize(maxLen);
    return key;
}

std::string CNetOper::CacheKey(int category, int hurdle, const char* table) {
    return std::to_string(category) + "_" + std::to_string(hurdle) + "_" + std::string(fixedText(table, 32));
}

bool CNetOper::Start(const std::string& host, uint16_t port) {
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (m_running) return true;
    ICmdManager* mgr = ICmdManager::GetInterfaceInstance(host, port);
    if (!mgr) return false;
    m_pCmdManager = mgr;
    m_running = true;
    m_thread = std::thread(&CNetOper::NetOperRun, this);
    return true;
}

void CNetOper::Stop() {
    std::lock_guard<std::mutex> lock(m_stateLock);
    {
        std::lock_guard<std::mutex> q(m_queueLock);
        m_running = false;
    }
    m_queueCv.notify_all();
    // A request under way gives up at once instead of running to its deadline: leaving the game
    // never waits on the network.
    if (m_thread.joinable()) {
        const bool aborting = SWL_Aborted();  // quitting keeps it set for the other threads
        SWL_SetAbort(true);
        m_thread.join();
        SWL_SetAbort(aborting);
    }
    m_pCmdManager = nullptr;
}

bool CNetOper::IsRunning() const { return m_running; }

ICmdManager* CNetOper::Manager() { return m_pCmdManager.load(); }

void CNetOper::PushCmd(const _net_oper_cmd& cmd) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(cmd);
    }
    m_queueCv.notify_one();
}

size_t CNetOper::QueueSize() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

void CNetOper::Reset() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (_net_oper_cmd& c : m_queue) NetFreeFollowUp(c);
        m_queue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (_net_oper_cmd& c : m_retry) NetFreeFollowUp(c);
        m_retry.clear();
        m_retryDelayMs = 0;
    }
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lstBestValue.clear();
    m_lstNearByRank.clear();
    m_lstTotalRank.clear();
    m_lstScoreRank.clear();
    m_lstMyPosition.clear();
    m_lstMyPositionDone.clear();
    m_lstSetValue.clear();
}

void CNetOper::NetOperRun() {
    while (m_running) {
        _net_oper_cmd cmd;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            if (m_queue.empty()) {
                if (!m_retry.empty() && std::chrono::steady_clock::now() >= m_retryAt) {
                    for (_net_oper_cmd& c : m_retry) m_queue.push_back(c);
                    m_retry.clear();
                    continue;
                }
                m_queueCv.wait_for(lock, kIdleWait);
                continue;
            }
            cmd = m_queue.front();
            m_queue.pop_front();
        }
        Dispatch(cmd);
    }
}

void CNetOper::Dispatch(_net_oper_cmd& cmd) {
    if (!Manager()) {
        NetFreeFollowUp(cmd);
        return;
    }
    switch (cmd.type) {
        case NET_CMD_GAME_ID: GetGameID(cmd); break;
        case NET_CMD_MODIFY_NAME: ModifyUserName(cmd.u.modifyName); break;
        case NET_CMD_SET_BEST: SetBestValue(cmd.u.setBest); break;
        case NET_CMD_GET_BEST: GetBestValue(cmd.u.getBest); break;
        case NET_CMD_MY_RANK: GetMyRank(cmd.u.myRank); break;
        case NET_CMD_TOTAL_RANK: GetTotalRank(cmd.u.myRank); break;
        case NET_CMD_SCORE_RANK: GetScoreRank(cmd.u.scoreRank); break;
        case NET_CMD_MY_POSITION: GetMyPostion(cmd.u.myPosition); break;
        case NET_CMD_SET_DARE: SetDareValue(cmd.u.setBest); break;
        default: QE_LOGW("NetOperRun: unknown command type %d dropped", cmd.type); break;
    }
}

void CNetOper::GetGameID(_net_oper_cmd& cmd) {
    _cmd_get_game_id& c = cmd.u.gameId;
    // Take ownership of the deferred copy first, so every path frees it.
    std::unique_ptr<_net_oper_cmd> deferred(static_cast<_net_oper_cmd*>(c.followUp));
    c.followUp = nullptr;
    SUserCreateParam p;
    p.gameId = CGameBaseInfo::GetGameId();
    net::copyText(p.devId, fixedText(c.devId, sizeof c.devId));
    int flag = 0;
    {
        std::lock_guard<std::mutex> lock(m_createLock);
        // Made meanwhile (an earlier record, a synchronous call): what waits goes out with it.
        flag = CGameBaseInfo::GetGameFlag();
        if (flag == 0) {
            flag = CreateOrClaim(*Manager(), p);
            if (flag != 0 && c.onResult) c.onResult(flag);
        } else if (!CGameBaseInfo::GetUserKey().known) {
            CreateOrClaim(*Manager(), p);  // a flag from before keys: its key, once
        }
    }
    if (flag == 0) {
        if (deferred && deferred->type == NET_CMD_MY_POSITION) {
            // A screen waits on this one: it learns now that the server is away (and may ask
            // again); the creation itself is tried again later.
            {
                std::lock_guard<std::mutex> lock(m_resultLock);
                m_lstMyPositionDone.push_back(ERR_FAILED);
            }
            NetFreeFollowUp(*deferred);
            deferred.reset();
        }
        c.followUp = deferred.release();
        RetryCreationLater(cmd);
        return;
    }
    ReleaseRetries(true);
    if (c.onFollowUp && deferred) {
        setCmdGameFlag(*deferred, flag);
        c.onFollowUp(deferred.get());  // queues a copy
    }
}

void CNetOper::RetryCreationLater(_net_oper_cmd& cmd) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    // One bare creation is enough; records that wait on one all go.
    const bool bare = cmd.u.gameId.followUp == nullptr;
    bool haveBare = false;
    for (const _net_oper_cmd& r : m_retry) haveBare = haveBare || r.u.gameId.followUp == nullptr;
    if (bare && haveBare) return;
    m_retryDelayMs = m_retryDelayMs == 0 ? kFirstRetryMs : std::min(m_retryDelayMs * 2, kLastRetryMs);
    QE_LOGW("CreateUser failed; trying again in %d ms", m_retryDelayMs);
    m_retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_retryDelayMs);
    m_retry.push_back(cmd);
    cmd.u.gameId.followUp = nullptr;  // the retry list owns it now
}

void CNetOper::ReleaseRetries(bool now) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_retryDelayMs = 0;
    if (now) m_retryAt = std::chrono::steady_clock::time_point{};
}

size_t CNetOper::PendingCreations() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_retry.size();
}

int CNetOper::CreateOrClaim(ICmdManager& mgr, const SUserCreateParam& p) {
    // The flag with its key; a server from before keys (7), or a key issued to an earlier
    // install of this device (the flag alone), leaves the client without one.
    SUserKeyResult keyed;
    int r = mgr.UserKey(p, keyed);
    if (r == ERR_SUCCESS) {
        CGameBaseInfo::SaveUserKey(keyed.key);
        return keyed.gameFlag;
    }
    return r == ERR_INVALID ? mgr.CreateUser(p) : 0;
}

int CNetOper::EnsureGameFlagNow() {
    int flag = CGameBaseInfo::GetGameFlag();
    if (flag != 0) return flag;
    ICmdManager* mgr = Manager();
    if (!mgr) return 0;
    std::lock_guard<std::mutex> lock(m_createLock);
    flag = CGameBaseInfo::GetGameFlag();
    if (flag != 0) return flag;
    SUserCreateParam p;
    p.gameId = CGameBaseInfo::GetGameId();
    net::copyText(p.devId, CGameBaseInfo::GetDevId());
    // The manager read once: a quit stopping the queue meanwhile clears Manager(), while this
    // call runs on a page's own thread.
    flag = CreateOrClaim(*mgr, p);
    if (flag == 0) return 0;
    CGameBaseInfo::SaveGameFlag(flag);
    ReleaseRetries(true);
    return flag;
}

void CNetOper::ModifyUserName(const _cmd_modify_username& c) {
    SUserInfo info;
    info.gameId = CGameBaseInfo::GetGameId();
    net::copyText(info.devId, fixedText(c.devId, sizeof c.devId));
    info.gameFlag = c.gameFlag;
    net::copyText(info.name, fixedText(c.name, sizeof c.name));
    int r = Manager()->ModifyUserName(info);
    if (r == ERR_SUCCESS && c.onDone) c.onDone(info.name);
}

void CNetOper::RecordSet(int type, int result, int count) {
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lstSetValue.push_back(_net_res_setvalue{type, result, count});
}

void CNetOper::SetBestValue(const _cmd_set_bestvalue& c) {
    struct Pending {
        std::string key;
        char prop;
        int value;
        bool insert;
        size_t point;  // its record in param.points, whose own result decides
    };
    net::NetBestValueDb db;
    SPointSetParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    std::vector<Pending> pending;
    int n = clampCount(c.count);
    for (int i = 0; i < n; ++i) {
        const _best_value& v = c.values[i];
        std::string cacheKey = CacheKey(v.category, v.hurdle, v.tabName);
        std::optional<net::NetBestValueDb::Row> row;
        bool send = true;
        if (db.lookup(cacheKey, row)) {
            if (row) {
                if (row->prop == '1') send = v.value > row->value;
                else if (row->prop == '0') send = v.value < row->value;
                else send = false;
                if (send) pending.push_back({cacheKey, v.order, v.value, false, param.points.size()});
            } else {
                pending.push_back({cacheKey, v.order, v.value, true, param.points.size()});
            }
        }
        if (!send) continue;
        SPointPerTab t;
        t.value = v.value;
        net::copyText(t.key, RankKey(c.gameId, v.category, v.hurdle, v.tabName));
        t.order = v.order;
        param.points.push_back(t);
    }
    if (param.points.empty()) return;
    std::vector<eErrCode> codes;
    int r = Manager()->SetMissionPoints(param, codes);
    // The answer can be whole while its records are refused (one code per record): the request
    // succeeded only when each of them did.
    int reported = r;
    for (size_t i = 0; reported == ERR_SUCCESS && i < param.points.size(); ++i)
        if (i >= codes.size() || codes[i] != ERR_SUCCESS) reported = i < codes.size() ? codes[i] : ERR_FAILED;
    // On failure the cache stays as it was, so the next game over sends again. The cache is
    // written before the result is published: whoever reads the result reads the cache with it.
    if (r == ERR_SUCCESS) {
        for (const Pending& p : pending) {
            // A refused record keeps its old cache row, so it is sent again next time.
            if (p.point >= codes.size() || codes[p.point] != ERR_SUCCESS) continue;
            if (p.insert) db.insert(p.key, p.prop, p.value);
            else db.update(p.key, p.prop, p.value);
        }
    }
    RecordSet(NET_CMD_SET_BEST, reported, static_cast<int>(param.points.size()));
}

void CNetOper::SetDareValue(const _cmd_set_bestvalue& c) {
    SPointSetParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    int n = clampCount(c.count);
    for (int i = 0; i < n; ++i) {
        const _best_value& v = c.values[i];
        SPointPerTab t;
        t.value = v.value;
        net::copyText(t.key, RankKey(c.gameId, v.category, v.hurdle, v.tabName));
        t.order = v.order;
        param.points.push_back(t);
    }
    if (param.points.empty()) return;
    std::vector<eErrCode> codes;
    int r = Manager()->SetMissionPoints(param, codes);
    RecordSet(NET_CMD_SET_DARE, r, static_cast<int>(param.points.size()));
}

void CNetOper::GetBestValue(const _cmd_get_bestvalue& c) {
    SPointSearchRankParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    int n = clampCount(c.count);
    for (int i = 0; i < n; ++i) {
        const _tab_name& t = c.tabs[i];
        char table[17] = {};
        std::memcpy(table, t.tabName, sizeof t.tabName);
        param.keys.push_back(RankKey(c.gameId, t.category, t.hurdle, table));
    }
    std::vector<SPointSearchRankResult> results;
    if (Manager()->SearchUserRank(param, results) != ERR_SUCCESS) return;
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lstBestValue.insert(m_lstBestValue.end(), results.begin(), results.end());
}

void CNetOper::GetMyRank(const _cmd_get_myrank& c) {
    SPointSearchNearByParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    param.count = c.entries;
    net::copyText(param.key, RankKey(c.gameId, c.category, c.hurdle, c.tabName));
    std::vector<SRankEntry> entries;
    if (Manager()->SearchUserNearByPoints(param, entries) != ERR_SUCCESS) return;
    std::lock_guard<std::mutex> lock(m_resultLock);
    for (const SRankEntry& e : entries) m_lstNearByRank.push_back(toResRank(e, NET_CMD_MY_RANK));
}

void CNetOper::GetTotalRank(const _cmd_get_totalrank& c) {
    SPointSearchNtoMParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    param.first = 1;
    param.count = c.entries;
    net::copyText(param.key, RankKey(c.gameId, c.category, c.hurdle, c.tabName));
    std::vector<SRankEntry> entries;
    if (Manager()->SearchMultiPoints(param, entries) != ERR_SUCCESS) return;
    std::lock_guard<std::mutex> lock(m_resultLock);
    for (const SRankEntry& e : entries) m_lstTotalRank.push_back(toResRank(e, NET_CMD_TOTAL_RANK));
}

void CNetOper::GetScoreRank(const _cmd_get_mycrank& c) {
    SRankParam param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    param.score = c.score;
    net::copyText(param.key, RankKey(c.gameId, c.category, c.hurdle, c.tabName));
    SRankResult result;
    if (Manager()->SearchRankOnce(param, result) != ERR_SUCCESS) return;
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lstScoreRank.clear();
    m_lstScoreRank.push_back(_net_res_mycrank{{result.counts[0], result.counts[1], result.counts[2]}});
}

void CNetOper::GetMyPostion(const _cmd_get_my_position& c) {
    SPointSearchMyPostion param;
    param.id = identity(c.gameId, c.gameFlag, c.devId);
    std::string key = RankKey(c.gameId, c.category, c.hurdle, c.tabName, 31);
    net::copyText(param.key, key);
    std::vector<SRankEntry> entries;
    int r = Manager()->SearchMyPostion(param, entries);
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lstMyPositionDone.push_back(r);
    if (r != ERR_SUCCESS) {
        QE_LOGW("SearchMyPostion err, %s, %d", key.c_str(), r);
        return;
    }
    for (const SRankEntry& e : entries) {
        _cmd_res_my_position p{};
        p.gameFlag = e.gameFlag;
        p.value = e.value;
        net::copyText(p.name, fixedText(e.name, sizeof e.name));
        p.position = e.position;
        m_lstMyPosition.push_back(p);
    }
}

int CNetOper::SpendGift(const std::string& giftCode, std::string& answer) {
    ICmdManager* mgr = Manager();
    if (!mgr) return ERR_FAILED;
    if (EnsureGameFlagNow() == 0) return ERR_FAILED;
    SGiftParam p;
    p.gameId = CGameBaseInfo::GetGameId();
    p.gameFlag = CGameBaseInfo::GetGameFlag();
    p.key = CGameBaseInfo::GetUserKey();
    net::copyText(p.code, giftCode);
    std::string code(fixedText(p.code, sizeof p.code));
    SGiftReply reply;
    int r = mgr->GiftRequest(p, reply);
    if (r == ERR_SUCCESS) {
        int confirm = mgr->GiftConfirm(p);
        net::NetBestValueDb db;
        if (confirm == ERR_SUCCESS) {
            // A reply saved by an earlier confirm that never reached the server is spent now.
            if (db.giftText(code)) db.deleteGift(code);
            answer = reply.text;
            return ERR_SUCCESS;
        }
        if (confirm == ERR_GIFT_UNUSABLE) {
            // An earlier confirm reached the server but its answer was lost: settle that one,
            // once, from the reply saved then.
            std::optional<std::string> saved = db.giftText(code);
            if (!saved) return ERR_GIFT_UNUSABLE;
            db.deleteGift(code);
            answer = *saved;
            return ERR_SUCCESS;
        }
        db.saveGift(code, reply.text);
        return confirm;
    }
    if (r == ERR_GIFT_UNUSABLE) {
        // The server spent the code for us, but the confirm's answer was lost then: the reply
        // saved at that time is paid now, once.
        net::NetBestValueDb db;
        if (std::optional<std::string> saved = db.giftText(code)) {
            db.deleteGift(code);
            answer = *saved;
            return ERR_SUCCESS;
        }
        return ERR_GIFT_UNUSABLE;
    }
    return r;
}

int CNetOper::ModifyUserNameNow(const std::string& name) {
    ICmdManager* mgr = Manager();
    if (!mgr) return ERR_FAILED;
    if (EnsureGameFlagNow() == 0) return ERR_FAILED;
    SUserInfo info;
    info.gameId = CGameBaseInfo::GetGameId();
    net::copyText(info.devId, CGameBaseInfo::GetDevId());
    info.gameFlag = CGameBaseInfo::GetGameFlag();
    net::copyText(info.name, name);
    return mgr->ModifyUserName(info);
}

int CNetOper::FixReferee(const std::string& refereeName, int& result) {
    ICmdManager* mgr = Manager();
    if (!mgr) return ERR_FAILED;
    if (EnsureGameFlagNow() == 0) return ERR_FAILED;
    SFixReferee p;
    p.gameFlag = CGameBaseInfo::GetGameFlag();
    p.key = CGameBaseInfo::GetUserKey();
    net::copyText(p.name, refereeName);
    SFixRefereeResult res;
    int r = mgr->FixReferee(p, res);
    if (r == ERR_SUCCESS) result = res.result;
    return r;
}

int CNetOper::SearchReferee(int& newReferrals) {
    ICmdManager* mgr = Manager();
    if (!mgr) return ERR_FAILED;
    if (EnsureGameFlagNow() == 0) return ERR_FAILED;
    SSearchReferee p;
    p.gameFlag = CGameBaseInfo::GetGameFlag();
    p.key = CGameBaseInfo::GetUserKey();
    SSearchRefereeResult res;
    int r = mgr->SearchReferee(p, res);
    if (r == ERR_SUCCESS) newReferrals = res.count;
    return r;
}
