#pragma once
// The network operation queue: screens push fixed-size command records and poll result lists;
// one worker thread performs the requests. The queue lock guards the queue, the result lock all
// six result lists; neither is held during network traffic.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/CmdManager.h"

using NetFlagCallback = void (*)(int gameFlag);
using NetFollowCallback = void (*)(void* followUp);
using NetNameCallback = void (*)(const char* name);

// Plain records (no member initialisers) so they can live in the command union; zero them
// with `{}`.
struct _best_value {
    int category;
    int hurdle;
    int value;
    char tabName[32];
    char order;  // '1' higher is better, '0' lower is better
    char pad[3];
};
static_assert(sizeof(_best_value) == 48);

struct _tab_name {
    int category;
    int hurdle;
    char tabName[16];
};
static_assert(sizeof(_tab_name) == 24);

constexpr int kMaxCmdEntries = 16;

struct _cmd_get_game_id {
    char devId[48];
    NetFlagCallback onResult;
    NetFollowCallback onFollowUp;
    void* followUp;  // an owned heap copy of a deferred _net_oper_cmd, or null
};
struct _cmd_modify_username {
    int gameId;
    int gameFlag;
    char devId[48];
    char name[32];
    NetNameCallback onDone;
};
struct _cmd_set_bestvalue {
    int gameId;
    int gameFlag;
    char devId[48];
    _best_value values[kMaxCmdEntries];
    int count;
};
struct _cmd_get_bestvalue {
    int gameId;
    int gameFlag;
    char devId[48];
    _tab_name tabs[kMaxCmdEntries];
    int count;
};
struct _cmd_get_myrank {
    int gameId;
    int gameFlag;
    char devId[48];
    int category;
    int hurdle;
    char tabName[32];
    char userName[64];
    int entries;
};
using _cmd_get_totalrank = _cmd_get_myrank;
struct _cmd_get_mycrank {
    int gameId;
    int gameFlag;
    char devId[48];
    int category;
    int hurdle;
    char tabName[32];
    char userName[64];
    char order;
    char pad[3];
    int score;
};
struct _cmd_get_my_position {
    int gameId;
    int gameFlag;
    char devId[48];
    int category;
    int hurdle;
    char tabName[32];
};

enum NetCmdType {
    NET_CMD_GAME_ID = 1,
    NET_CMD_MODIFY_NAME = 2,
    NET_CMD_SET_BEST = 3,
    NET_CMD_GET_BEST = 4,
    NET_CMD_MY_RANK = 5,
    NET_CMD_TOTAL_RANK = 6,
    NET_CMD_SCORE_RANK = 7,
    NET_CMD_MY_POSITION = 9,
    NET_CMD_SET_DARE = 10,
};

// One queued command: the type and its record. Trivially copyable; the only owned resource is
// the follow-up copy of a type-1 record, freed by whoever removes the record from play.
struct _net_oper_cmd {
    int type;
    union {
        _cmd_get_game_id gameId;
        _cmd_modify_username modifyName;
        _cmd_set_bestvalue setBest;
        _cmd_get_bestvalue getBest;
        _cmd_get_myrank myRank;
        _cmd_get_mycrank scoreRank;
        _cmd_get_my_position myPosition;
    } u;
};

struct _cmd_res_rank {
    int gameFlag;
    int value;
    char name[64];
    int position;
    int cmdType;
};
struct _net_res_mycrank {
    int counts[3];
};
struct _cmd_res_my_position {
    int gameFlag;
    int value;
    char name[32];
    int position;
};
// Outcome of one best-value or dare-value submission that reached the server.
struct _net_res_setvalue {
    int type;    // 3 or 10
    int result;  // SetMissionPoints' result
    int count;   // entries sent
};

class CNetOper {
public:
    static CNetOper* GetInstance();
    ~CNetOper();

    // Starts the worker with a request manager for host:port; false when the host is empty.
    bool Start(const std::string& host, uint16_t port);
    // Clears the running flag and joins the worker; queued commands stay queued.
    void Stop();
    bool IsRunning() const;
    // Copies the record under the queue lock.
    void PushCmd(const _net_oper_cmd& cmd);
    size_t QueueSize();
    // Drops queued commands and every result (tests; a fresh start).
    void Reset();

    // Synchronous calls made on the interface thread (the gift page, the referee entry).
    // Each returns a result code; outputs are written only on 0.
    int SpendGift(const std::string& giftCode, std::string& answer);
    int FixReferee(const std::string& refereeName, int& result);
    int SearchReferee(int& newReferrals);
    // The earn-gold page's display name, sent at once: ModifyUserName with the game id, the
    // device id, the game flag and `name`.
    int ModifyUserNameNow(const std::string& name);
    // The game flag, made now (CreateUser) when there is none yet: the synchronous calls above
    // never speak for user 0. 0 when the server cannot make one. One creation at a time, shared
    // with the worker's, so a device never gets two users.
    int EnsureGameFlagNow();
    // User creations waiting for another try (the server was away), with what waits on them.
    size_t PendingCreations();

    std::mutex m_resultLock;
    std::vector<SPointSearchRankResult> m_lstBestValue;
    std::vector<_cmd_res_rank> m_lstNearByRank;
    std::vector<_cmd_res_rank> m_lstTotalRank;
    std::vector<_net_res_mycrank> m_lstScoreRank;
    std::vector<_cmd_res_my_position> m_lstMyPosition;
    // One result code per my-position request that ended (0 answered, with or without entries;
    // otherwise why it failed, also when it was dropped behind a failed user creation): a screen
    // with no rows by then knows whether to say "offline".
    std::vector<int> m_lstMyPositionDone;
    std::vector<_net_res_setvalue> m_lstSetValue;

    // Ranking keys: "gameid_category_hurdle_table" (cut to 15 / 31 characters) and the local
    // cache key "category_hurdle_table".
    static std::string RankKey(int gameId, int category, int hurdle, const char* table, size_t maxLen = 15);
    static std::string CacheKey(int category, int hurdle, const char* table);

private:
    CNetOper() = default;
    void NetOperRun();
    void Dispatch(_net_oper_cmd& cmd);
    void GetGameID(_net_oper_cmd& cmd);
    // The device's flag from the server (its key too, the first time); 0 on failure. Under
    // m_createLock.
    int CreateOrClaim(ICmdManager& mgr, const SUserCreateParam& p);
    void ModifyUserName(const _cmd_modify_username& c);
    void SetBestValue(const _cmd_set_bestvalue& c);
    void SetDareValue(const _cmd_set_bestvalue& c);
    void GetBestValue(const _cmd_get_bestvalue& c);
    void GetMyRank(const _cmd_get_myrank& c);
    void GetTotalRank(const _cmd_get_totalrank& c);
    void GetScoreRank(const _cmd_get_mycrank& c);
    void GetMyPostion(const _cmd_get_my_position& c);
    void RecordSet(int type, int result, int count);
    ICmdManager* Manager();

    std::mutex m_stateLock;  // serialises Start and Stop (the thread handle)
    std::atomic<ICmdManager*> m_pCmdManager{nullptr};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    void RetryCreationLater(_net_oper_cmd& cmd);
    void ReleaseRetries(bool now);

    std::mutex m_queueLock;
    std::condition_variable m_queueCv;
    std::deque<_net_oper_cmd> m_queue;
    // Type-1 records whose creation failed, and when they go out again (under m_queueLock).
    std::deque<_net_oper_cmd> m_retry;
    std::chrono::steady_clock::time_point m_retryAt{};
    int m_retryDelayMs = 0;
    std::mutex m_createLock;  // one user creation at a time (worker or synchronous)
};

// Frees the follow-up copy a type-1 record owns (no-op for other types).
void NetFreeFollowUp(_net_oper_cmd& cmd);
