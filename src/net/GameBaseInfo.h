#pragma once
// The player's identity on the ranking server and the entry points screens use to queue
// ranking commands. All members are static. Identity values are written by the net worker
// (through the callbacks) and read by the interface thread; they sit behind a lock.
#include <cstdint>
#include <functional>
#include <string>

#include "net/NetOper.h"

struct GameBaseInfo {
    int gameFlag;  // 0: no user yet
    char userName[64];
};

class CGameBaseInfo {
public:
    // At application start: stores the game id, starts the queue for host:port and creates the
    // user when "GameFlag" is still 0. Also reads the transport settings (scramble key,
    // fallback address). False when the queue could not start (empty host).
    static bool Start(const std::string& host, uint16_t port, int gameId);
    static void Stop();

    // The host's device id and package name; net does not depend on the host layer, so the
    // application hands them in. Unset providers give "".
    static void SetDevIdProvider(std::function<std::string()> provider);
    static void SetPackageNameProvider(std::function<std::string()> provider);
    static std::string GetDevId();
    static std::string GetPackageName();

    static int GetGameId();
    static void SetGameId(int gameId);
    static int GetGameFlag();
    static std::string GetGameUserName();
    static std::string GetRefereeName();
    static void SaveGameFlag(int flag);
    // The key rankd issued with the game flag ("GameKey", kept like the flag and never logged);
    // the gift and referee requests carry it. Unknown (known false) before it was issued.
    static SUserKey GetUserKey();
    static void SaveUserKey(const SUserKey& key);
    static void SaveGameUserName(const char* name);
    // Set without writing the store: the next flush commits them (a reward's gold with its record).
    static void StageGameUserName(const std::string& name);
    static void StageRefereeName(const std::string& referee);

    static void SendCmdForGameFlag(NetFollowCallback followUp, void* followUpCopy);
    static int SendCmdForModifyName(const char* name);
    static int SendCmdForSetBestValue(const _best_value* values, int n);
    static int SendCmdForSetDareValue(const _best_value* values, int n);
    static int SendCmdForGetBestValue(const _tab_name* tables, int n);
    static int SendCmdForGetMyRank(int category, int hurdle, int entries, const char* table);
    static int SendCmdForGetTotalRank(int category, int hurdle, int entries, const char* table);
    static int SendCmdForGetScoreRank(int category, int hurdle, int score, char order, const char* table);
    static int SendCmdForGetMyPostion(int category, int hurdle, const char* table);
    // Queues the deferred command `pointer` holds (a _net_oper_cmd), if any.
    static void CmdCallBack(void* pointer);

    // Forgets the in-memory identity (tests simulate a fresh process with it).
    static void ResetForTests();

private:
    // Queues `cmd` when the game flag is known (0), else asks for the user first with a copy
    // of it to follow (-1).
    static int QueueOrDefer(_net_oper_cmd& cmd);
};
