#pragma once
// A folder of one test's own: made fresh under /tmp (mkdtemp, so cases running side by side in
// other processes, other builds or other checkouts never share it) and removed with everything
// in it when the object goes.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qelvar_test {

class TempFolder {
public:
    // The folder is /tmp/<prefix>-XXXXXX; made() tells whether it could be made.
    explicit TempFolder(const std::string& prefix = "qelvar") {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    // No slash at the end.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace qelvar_test
