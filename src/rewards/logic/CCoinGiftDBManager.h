#pragma once
// The plays per day of the coin games, one row per game in "VelComCoin.db" (writable directory):
// cointype "luckydial" / "tigermachine", coindate "%04d%02d%02d" (local date), playtimes.
// Every value goes in as a bound parameter. A database that cannot be opened or read is logged
// and the games go on; the rows written in this process are then kept in memory, so a broken
// file does not hand out fresh free plays on every opening.
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class CCoinGiftDBManager {
public:
    static CCoinGiftDBManager* getInstance();
    // Closes the database and forgets the rows kept in memory (a relaunch, for tests).
    static void resetInstance();
    ~CCoinGiftDBManager();

    // Runs a statement without values; 0 done, non-zero on failure (logged).
    int execute(const std::string& sql);
    // Runs a query with its values bound in order and fills `rows` with the first row's texts in
    // column order; non-zero when the query fails or finds nothing.
    int getDataFromDB(std::vector<std::string>& rows, const std::string& sql,
                      const std::vector<std::string>& params = {});
    // Runs a statement with its values bound in order; 0 done.
    int setDatatoDB(const std::string& sql, const std::vector<std::string>& params = {});

    struct Row {
        std::string date;
        int playTimes = 0;
    };
    // The stored row of a game; false when there is none (the table is created when missing).
    bool readPlays(const std::string& coinType, Row& row);
    void writePlays(const std::string& coinType, const Row& row);

    static constexpr const char* kFileName = "VelComCoin.db";
    static constexpr const char* kCreateTable =
        "create table coingift (cointype TEXT UNIQUE, coindate TEXT, playtimes TEXT, PRIMARY "
        "KEY(cointype))";

private:
    CCoinGiftDBManager() = default;
    bool open();
    int stepOnce(const std::string& sql, const std::vector<std::string>& params, sqlite3_stmt** stmt);

    sqlite3* db_ = nullptr;
    bool openFailed_ = false;
    std::map<std::string, Row> written_;
};
