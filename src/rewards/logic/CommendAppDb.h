#pragma once
// "CommendApp.db": the recommended apps last received from the app-information server, so the
// page shows them at once and keeps them when the server cannot be reached. Every value comes
// from the network and goes in through bound parameters only.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

struct RecommendApp {
    std::string name;  // the key
    std::string size;
    std::string describe;
    std::string picUrl;
    std::string appUrl;
    std::string localPic;  // the picture's file name in the writable directory ("" when unusable)
};

class CommendAppDb {
public:
    static constexpr const char* kFileName = "CommendApp.db";
    static constexpr const char* kTable = "RecommendApp";
    // A damaged or foreign file is read no further than this.
    static constexpr size_t kMaxRows = 100;
    static constexpr size_t kMaxTextBytes = 1024;

    // The database at `path`; opened on first use.
    explicit CommendAppDb(std::string path);
    ~CommendAppDb();
    CommendAppDb(const CommendAppDb&) = delete;
    CommendAppDb& operator=(const CommendAppDb&) = delete;

    // Creates the table unless the file has it; false on a database error (logged).
    bool ensureTable();
    // Inserts or replaces the app's row.
    bool save(const RecommendApp& app);
    // The saved apps in the order they were first saved, at most kMaxRows, texts cut to
    // kMaxTextBytes; nothing on an error (logged).
    std::vector<RecommendApp> load();

    // The part of a picture URL after its last '/', when that is a plain file name; else "".
    static std::string localPictureName(std::string_view url);

private:
    bool open();

    std::string path_;
    sqlite3* db_ = nullptr;
    bool openFailed_ = false;
};
