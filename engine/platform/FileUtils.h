#pragma once
// Where the game's files are: the read-only resource root with its ordered search paths, and the
// writable directory for saves, records, databases and screenshots. Thread-safe: asynchronous
// texture loads and background record writers resolve paths from worker threads.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qe {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Root all relative search paths hang from (the assembled resources folder).
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    // Search paths are tried in order; relative ones are taken inside the resource root.
    // The root itself is always tried last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // Full path of the first existing match, or "" when none. Absolute names are checked as they are.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads through the search paths (or of an absolute path); nullopt when missing.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // The writable directory, always ending in '/'. Created on first use.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;
    // A name inside the writable directory.
    std::string writablePathFor(const std::string& name) const;

    // Default writable directory: $QELVAR_DATA_DIR, else $XDG_DATA_HOME/qelvar, else
    // ~/.local/share/qelvar.
    static std::string defaultWritablePath();

    // Plain helpers for absolute paths.
    static bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);
    // Writes the whole file (replacing it), checking every write and the close: false with the
    // reason when anything fails (a full disk, a read-only folder), and no partial file is left.
    static bool writeWholeFile(const std::string& path, const uint8_t* data, size_t n, std::string& why);
    static bool exists(const std::string& path);
    static bool makeDirectories(const std::string& dir);
    static bool removeFile(const std::string& path);

private:
    FileUtils();
    std::string resolveLocked(const std::string& name) const;

    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
};

}  // namespace qe
