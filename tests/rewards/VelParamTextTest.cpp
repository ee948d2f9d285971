// The remote parameter texts and the checks on downloaded bytes: sample and damaged texts, the
// HTTP answer, picture URLs and names that must stay inside the writable directory.
#include <gtest/gtest.h>

#include <string>

#include "rewards/logic/VelParamText.h"

namespace {

constexpr const char* kSample =
    "version:3;order:2,1,3,9,0,x;{item:com.example.blocks,Blocks,http://10.0.0.1/1_s.png,"
    "http://10.0.0.1/1_l.png;item:com.example.chess,Chess,https://h/2_s.png,https://h/2_l.png;"
    "item:com.example.stars,Stars,ftp://h/3_s.png,file:///etc/passwd;}";

TEST(GameCentreText, SampleGivesItemsInOrderWithoutTheOwnPackage) {
    GameCenterText t;
    ASSERT_TRUE(vel_param::parseGameCenterText(kSample, t));
    EXPECT_EQ(t.version, "3");
    EXPECT_EQ(t.orderText, "2,1,3,9,0,x");
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[1].number, 2);
    EXPECT_EQ(t.items[1].package, "com.example.chess");
    EXPECT_EQ(t.items[1].title, "Chess");
    EXPECT_EQ(t.items[1].smallUrl, "https://h/2_s.png");
    // Pictures that are not http(s) are not fetched.
    EXPECT_EQ(t.items[2].smallUrl, "");
    EXPECT_EQ(t.items[2].largeUrl, "");
    EXPECT_EQ(vel_param::shownItems(t, "com.example.chess"), (std::vector<int>{1, 3}));
    EXPECT_EQ(vel_param::gameCenterVersion(kSample), "3");
    // An order that repeats a number lists that game once, where it first comes.
    t.order = {3, 1, 3, 1, 1};
    EXPECT_EQ(vel_param::shownItems(t, "com.example.chess"), (std::vector<int>{3, 1}));
}

TEST(GameCentreText, RelativePicturesAreTakenFromWhereTheTextCame) {
    struct Case {
        const char* url;
        const char* base;
        const char* resolved;
    } cases[] = {
        {"pics/a.png", "http://10.0.0.5:9000/texts/gamecenter.txt", "http://10.0.0.5:9000/texts/pics/a.png"},
        {"a.png", "https://h/gamecenter.txt?day=3", "https://h/a.png"},
        {"a.png", "http://h", "http://h/a.png"},
        {"http://other/x.png", "http://h/t.txt", "http://other/x.png"},
        {"../secret.png", "http://h/t/t.txt", ""},
        {"/abs.png", "http://h/t.txt", ""},
        {"pics/a b.png", "http://h/t.txt", ""},
        {"file:///etc/passwd", "http://h/t.txt", ""},
        {"pics/a.png", "", ""},
        {"pics/a.png", "file:///x/t.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vel_param::resolvePictureUrl(c.url, c.base), c.resolved) << c.url;
    FollowAccountText f;
    ASSERT_TRUE(vel_param::parseFollowAccountText("name:acc;pics/follow.png", f, "http://h:81/followaccount.txt"));
    EXPECT_EQ(f.pictureUrl, "http://h:81/pics/follow.png");
    GameCenterText t;
    ASSERT_TRUE(vel_param::parseGameCenterText("version:1;order:1;{item:com.a,A,pics/1.png,pics/1l.png;}", t,
                                               "http://h:81/gamecenter.txt"));
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].smallUrl, "http://h:81/pics/1.png");
    EXPECT_EQ(t.items[0].largeUrl, "http://h:81/pics/1l.png");
}

TEST(GameCentreText, DamagedTextsAreRefusedOrSkipItsBadParts) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        size_t items;
    };
    const Case cases[] = {
        {"empty", "", false, 0},
        {"no version", "order:1;{item:a,b,http://h/s,http://h/l;}", false, 0},
        {"empty version", "version:;order:1;", false, 0},
        {"hidden", "version:0;", true, 0},
        {"no closing brace", "version:1;order:1;{item:a,b,http://h/s,http://h/l;", true, 1},
        {"item with three fields", "version:1;{item:a,b,http://h/s;item:c,d,http://h/s,http://h/l;}", true, 1},
        {"no separators", "version:1order:1{item:abc}", true, 0},
        {"huge", "version:1;" + std::string(vel_param::kMaxTextBytes, 'x'), false, 0},
        {"long fields are cut", "version:1;{item:" + std::string(100, 'p') + ",t,http://h/s,http://h/l;}", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameCenterText t;
        EXPECT_EQ(vel_param::parseGameCenterText(c.text, t), c.ok);
        EXPECT_EQ(t.items.size(), c.items);
        for (const auto& item : t.items) EXPECT_LE(item.package.size(), GameCenterInfo::kFieldChars);
    }
}

TEST(FollowAccountText, NameAndPicture) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        const char* url;
    };
    const Case cases[] = {
        {"name:qelvar_club;http://10.0.0.1/weixin.png\r\n", true, "qelvar_club", "http://10.0.0.1/weixin.png"},
        {"name:club;javascript:alert(1)", true, "club", ""},
        {"name:club", false, "", ""},
        {"club;http://h/p.png", false, "", ""},
        {"name:;http://h/p.png", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FollowAccountText f;
        EXPECT_EQ(vel_param::parseFollowAccountText(c.text, f), c.ok);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.pictureUrl, c.url);
    }
}

TEST(DownloadChecks, HttpAnswerPictureUrlAndName) {
    struct Answer {
        int status;
        const char* headers;
        size_t body;
        bool ok;
    };
    const Answer answers[] = {
        {200, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 12, true},
        {200, "content-length:12\r\n", 12, true},
        {200, "Content-Length: 12\r\n", 11, false},
        {200, "Content-Length: 1x\r\n", 12, false},
        {200, "Content-Type: text/plain\r\n", 12, false},
        {404, "Content-Length: 12\r\n", 12, false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.headers);
        EXPECT_EQ(vel_param::acceptHttpAnswer(a.status, a.headers, a.body), a.ok);
    }
    for (const char* url : {"http://h/a.png", "https://h:8080/x/y.png"})
        EXPECT_TRUE(vel_param::isPictureUrl(url)) << url;
    for (const char* url : {"", "http://", "http:///etc/passwd", "file:///etc/passwd", "ftp://h/a", "http://h/a b",
                            "data:image/png;base64,AAAA"})
        EXPECT_FALSE(vel_param::isPictureUrl(url)) << url;
    EXPECT_EQ(vel_param::picturePath("/data/w", "1_s.png"), "/data/w/1_s.png");
    EXPECT_EQ(vel_param::picturePath("/data/w/", "weixin.png"), "/data/w/weixin.png");
    for (const char* name : {"", "../x.png", "..", ".hidden", "a/b.png", "/etc/passwd", "a\\b", "x.png\n", "名.png"})
        EXPECT_FALSE(vel_param::picturePath("/data/w", name)) << name;
}

}  // namespace
