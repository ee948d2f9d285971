#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace qe {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        root = folder.path();
        write("a/x.txt", "from a");
        write("b/x.txt", "from b");
        write("b/y.txt", "only b");
        write("z.txt", "root");
        write("a/z.txt", "a copy");
        fu().setResourceRoot(root.string());
        savedPaths = fu().getSearchPaths();
    }
    void TearDown() override { fu().setSearchPaths(savedPaths); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    static FileUtils& fu() { return FileUtils::getInstance(); }

    qelvar_test::TempFolder folder{"qe-files"};
    fs::path root;
    std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    const struct {
        std::vector<std::string> paths;
        const char* name;
        const char* expect;  // file content, or null when not found
    } cases[] = {
        {{"a", "b"}, "x.txt", "from a"}, {{"b", "a"}, "x.txt", "from b"}, {{"a", "b"}, "y.txt", "only b"},
        {{"a"}, "y.txt", nullptr},       {{"a"}, "z.txt", "a copy"},      {{"b"}, "z.txt", "root"},
        {{}, "a/x.txt", "from a"},       {{"a"}, "missing.txt", nullptr}, {{"a"}, "", nullptr},
        {{""}, "z.txt", "root"},
    };
    for (const auto& c : cases) {
        fu().setSearchPaths(c.paths);
        auto text = fu().getStringFromFile(c.name);
        if (c.expect) {
            ASSERT_TRUE(text.has_value()) << c.name;
            EXPECT_EQ(*text, c.expect) << c.name;
            EXPECT_FALSE(fu().fullPathForFilename(c.name).empty());
        } else {
            EXPECT_FALSE(text.has_value()) << c.name;
            EXPECT_EQ(fu().fullPathForFilename(c.name), "");
        }
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAndFrontInsertion) {
    fu().setSearchPaths({"a"});
    fu().addSearchPath("b", true);
    EXPECT_EQ(*fu().getStringFromFile("x.txt"), "from b");
    const std::string abs = (root / "a" / "x.txt").string();
    EXPECT_EQ(fu().fullPathForFilename(abs), abs);
    EXPECT_EQ(fu().fullPathForFilename((root / "nope").string()), "");
    // A directory is not a file.
    EXPECT_EQ(fu().fullPathForFilename("a"), "");
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated) {
    fu().setWritablePath((root / "data" / "deep").string());
    const std::string w = fu().getWritablePath();
    EXPECT_EQ(w.back(), '/');
    EXPECT_TRUE(fs::is_directory(w));
    EXPECT_EQ(fu().writablePathFor("share.jpg"), w + "share.jpg");
}

}  // namespace
}  // namespace qe
