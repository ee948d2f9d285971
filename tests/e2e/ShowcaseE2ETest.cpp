// The qelvar binary, run the way automation runs it: `qelvar --headless --script FILE`.
#include <fstream>
#include <functional>
#include <string>

#include "app/AppOptions.h"
#include "tests/e2e/QelvarRun.h"
#include "tests/support/TempFolder.h"

using namespace e2e;

namespace {

std::string writeScript(const std::string& dir, const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(ShowcaseE2E, TapChangesTheLabelAndTheScreenshotShowsIt) {
    std::string data = freshDir("showcase");
    RunResult r =
        runQelvar("--showcase --headless --script " + quote(std::string(QELVAR_E2E_SCRIPTS) + "/showcase_tap.txt") +
                  " --data-dir " + quote(data));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;

    std::string png = data + "/showcase.png";
    Picture pic = load(png);
    ASSERT_EQ(pic.w, 720) << "no readable " << png << ": " << IMG_GetError();
    EXPECT_EQ(pic.h, 1280);
    // Not blank: many colours, and both dark and bright areas (text on the background).
    Variety v = variety(pic);
    EXPECT_GT(v.colours, 200u);
    EXPECT_GT(v.lumRange, 150);
}

TEST(ShowcaseE2E, ExitCodesAndMessages) {
    std::string dir = freshDir("codes");
    struct Case {
        const char* what;
        std::string script;  // empty: no script file at all
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"a failed expect", "until scene 99 5\n# two\nexpect label 20 nope\n", 1,
         ":3: expect label 20 nope failed: the node with tag 20 shows \"Taps: 0  点击: 0\""},
        {"a timed-out until", "until node no_such_thing 0.5\n", 1,
         ":1: until node no_such_thing failed: still not true after 0.5 s: no visible node with name "
         "\"no_such_thing\""},
        {"a missing widget", "tap-widget 12345\n", 1, ":1: tap-widget 12345 failed: no visible node with tag 12345"},
        {"a typo", "wait 1\n\nfly 3\n", 2, ":3: unknown step \"fly\""},
        {"a passing script", "expect scene 99\n", 0, "passed"},
    };
    for (const auto& c : cases) {
        std::string path = writeScript(dir, c.script);
        RunResult r = runQelvar("--showcase --script " + quote(path) + " --data-dir " + quote(dir));
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
    }
    RunResult missing = runQelvar("--headless --script " + quote(dir + "/nothing.txt") + " --data-dir " + quote(dir));
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("cannot read script"), std::string::npos) << missing.output;
    RunResult bad = runQelvar("--bogus");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("unknown option \"--bogus\""), std::string::npos) << bad.output;
    RunResult help = runQelvar("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("usage: qelvar"), std::string::npos);
}

TEST(AppOptionsParse, Table) {
    struct Case {
        std::vector<const char*> args;
        AppOptionsResult result;
        std::function<void(const AppOptions&)> check;
        const char* error;
    };
    const Case cases[] = {
        {{},
         AppOptionsResult::Ok,
         [](const AppOptions& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.resourceDir.empty());
             EXPECT_FALSE(o.dataDir.empty());
         },
         ""},
        {{"--headless", "--realtime", "--showcase", "--data-dir", "/d", "--resources=/r", "--host-config", "h.json",
          "--lang", "zh", "--size", "450x800"},
         AppOptionsResult::Ok,
         [](const AppOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.realtime);
             EXPECT_TRUE(o.showcase);
             EXPECT_EQ(o.dataDir, "/d");
             EXPECT_EQ(o.resourceDir, "/r");
             EXPECT_EQ(o.hostConfigPath, "h.json");
             EXPECT_EQ(o.lang, "zh");
             EXPECT_EQ(o.windowWidth, 450);
             EXPECT_EQ(o.windowHeight, 800);
         },
         ""},
        {{"--script", "s.txt"},
         AppOptionsResult::Ok,
         [](const AppOptions& o) {
             EXPECT_EQ(o.scriptPath, "s.txt");
             EXPECT_TRUE(o.headless) << "a script always runs headless";
         },
         ""},
        {{"--setting", "ParamFollowAccountUrl=http://h/f.txt?a=b", "--setting=K=", "--setting", "K2=v"},
         AppOptionsResult::Ok,
         [](const AppOptions& o) {
             using Setting = std::pair<std::string, std::string>;
             EXPECT_EQ(o.settings,
                       (std::vector<Setting>{{"ParamFollowAccountUrl", "http://h/f.txt?a=b"}, {"K", ""}, {"K2", "v"}}));
         },
         ""},
        {{"--setting", "=v"}, AppOptionsResult::Error, nullptr, "--setting takes KEY=TEXT"},
        {{"--setting", "novalue"}, AppOptionsResult::Error, nullptr, "--setting takes KEY=TEXT"},
        {{"--lang", "fr"}, AppOptionsResult::Error, nullptr, "--lang takes zh or en"},
        {{"--size", "450"}, AppOptionsResult::Error, nullptr, "--size takes WxH"},
        {{"--size", "10x10"}, AppOptionsResult::Error, nullptr, "--size takes WxH"},
        {{"--size", "450x800x2"}, AppOptionsResult::Error, nullptr, "--size takes WxH"},
        {{"--data-dir"}, AppOptionsResult::Error, nullptr, "--data-dir needs a value"},
        {{"--script="}, AppOptionsResult::Error, nullptr, "--script needs a non-empty value"},
        {{"--headless=1"}, AppOptionsResult::Error, nullptr, "--headless takes no value"},
        {{"extra"}, AppOptionsResult::Error, nullptr, "unknown option \"extra\""},
        {{"-h"}, AppOptionsResult::Help, nullptr, "usage: qelvar"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"qelvar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AppOptions o;
        std::string err;
        AppOptionsResult r = parseAppOptions(int(argv.size()), argv.data(), "/exe", o, err);
        std::string line;
        for (auto* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(r, c.result) << line << err;
        if (c.check) c.check(o);
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << line << " gave " << err;
        }
    }
}

TEST(AppOptionsParse, ResourcesBesideTheBinaryElseTheEnvironment) {
    const char* saved = std::getenv("QELVAR_RESOURCES");
    std::string keep = saved ? saved : "";
    qelvar_test::TempFolder exeFolder("qelvar-opts-exe");
    std::string exeDir = exeFolder.path();
    std::string besides = exeDir + "/resources";
    const char* argv[] = {"qelvar"};
    AppOptions o;
    std::string err;

    unsetenv("QELVAR_RESOURCES");
    ASSERT_EQ(parseAppOptions(1, argv, exeDir, o, err), AppOptionsResult::Ok);
    EXPECT_EQ(o.resourceDir, besides) << "nothing else known: beside the binary";
    setenv("QELVAR_RESOURCES", "/from/env", 1);
    ASSERT_EQ(parseAppOptions(1, argv, exeDir, o, err), AppOptionsResult::Ok);
    EXPECT_EQ(o.resourceDir, "/from/env") << "no folder beside the binary: the environment's";
    qe::FileUtils::makeDirectories(besides);
    ASSERT_EQ(parseAppOptions(1, argv, exeDir, o, err), AppOptionsResult::Ok);
    EXPECT_EQ(o.resourceDir, besides) << "a folder beside the binary wins";

    if (saved) {
        setenv("QELVAR_RESOURCES", keep.c_str(), 1);
    } else {
        unsetenv("QELVAR_RESOURCES");
    }
}
