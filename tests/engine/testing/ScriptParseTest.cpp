// The script grammar: every step and condition, and the errors a typo produces.
#include <gtest/gtest.h>

#include "engine/testing/Script.h"

using qe::testing::Condition;
using qe::testing::ParseError;
using qe::testing::Script;
using qe::testing::Step;

namespace {

Step parseOne(const std::string& line) {
    ParseError err;
    auto s = Script::parse(line, &err);
    EXPECT_TRUE(s.has_value()) << line << " -> line " << err.line << ": " << err.message;
    if (!s || s->steps().size() != 1) {
        ADD_FAILURE() << "expected one step from: " << line;
        return Step{};
    }
    return s->steps()[0];
}

}  // namespace

TEST(ScriptParse, EveryStepKind) {
    ParseError err;
    auto s = Script::parse(
        "# a comment line\n"
        "\n"
        "wait 1.5\n"
        "tap 360 640   # trailing comment\n"
        "press 1 2\n"
        "move 3 4\n"
        "release 5 6\n"
        "drag 10 20 30 40 0.25\n"
        "tap-widget 12\n"
        "tap-widget btn_ok\n"
        "key back\n"
        "key 42\n"
        "background\n"
        "foreground\n"
        "until scene 0\n"
        "expect node title\n"
        "shot out.png\n"
        "log hello   wide  world\n"
        "type \"象棋 ab\"\n",
        &err);
    ASSERT_TRUE(s) << err.line << ": " << err.message;
    const auto& st = s->steps();
    ASSERT_EQ(st.size(), 17u);
    EXPECT_EQ(st[0].kind, Step::Kind::Wait);
    EXPECT_FLOAT_EQ(st[0].seconds, 1.5f);
    EXPECT_EQ(st[0].line, 3);
    EXPECT_EQ(st[1].kind, Step::Kind::Tap);
    EXPECT_FLOAT_EQ(st[1].x, 360);
    EXPECT_FLOAT_EQ(st[1].y, 640);
    EXPECT_EQ(st[2].kind, Step::Kind::Press);
    EXPECT_EQ(st[3].kind, Step::Kind::Move);
    EXPECT_EQ(st[4].kind, Step::Kind::Release);
    EXPECT_FLOAT_EQ(st[4].y, 6);
    EXPECT_EQ(st[5].kind, Step::Kind::Drag);
    EXPECT_FLOAT_EQ(st[5].x2, 30);
    EXPECT_FLOAT_EQ(st[5].y2, 40);
    EXPECT_FLOAT_EQ(st[5].seconds, 0.25f);
    EXPECT_EQ(st[6].kind, Step::Kind::TapWidget);
    EXPECT_TRUE(st[6].node.byTag);
    EXPECT_EQ(st[6].node.tag, 12);
    EXPECT_FALSE(st[7].node.byTag);
    EXPECT_EQ(st[7].node.name, "btn_ok");
    EXPECT_EQ(st[8].keyCode, Script::kBackKeyCode);
    EXPECT_EQ(st[9].keyCode, 42);
    EXPECT_EQ(st[10].kind, Step::Kind::Background);
    EXPECT_EQ(st[11].kind, Step::Kind::Foreground);
    EXPECT_EQ(st[12].kind, Step::Kind::Until);
    EXPECT_FLOAT_EQ(st[12].seconds, Script::kDefaultUntilTimeout);
    EXPECT_EQ(st[13].kind, Step::Kind::Expect);
    EXPECT_EQ(st[14].text, "out.png");
    EXPECT_EQ(st[15].text, "hello   wide  world");
    EXPECT_EQ(st[15].line, 18);
    EXPECT_EQ(st[16].kind, Step::Kind::Type);
    EXPECT_EQ(st[16].text, "象棋 ab");
}

TEST(ScriptParse, Conditions) {
    struct Case {
        const char* line;
        Condition::Kind kind;
        const char* describe;  // round trip through describe()
        float timeout;
    };
    const Case cases[] = {
        {"expect scene 3", Condition::Kind::Scene, "scene 3", Script::kDefaultUntilTimeout},
        {"expect node 17", Condition::Kind::Node, "node 17", Script::kDefaultUntilTimeout},
        {"expect node btn_start", Condition::Kind::Node, "node btn_start", Script::kDefaultUntilTimeout},
        {"expect label 5 Hello World", Condition::Kind::Label, "label 5 \"Hello World\"", Script::kDefaultUntilTimeout},
        {"expect label 5 \"a # b\"", Condition::Kind::Label, "label 5 \"a # b\"", Script::kDefaultUntilTimeout},
        {"expect label title 你好", Condition::Kind::Label, "label title 你好", Script::kDefaultUntilTimeout},
        {"expect file shot.png", Condition::Kind::File, "file shot.png", Script::kDefaultUntilTimeout},
        {"expect not node 4", Condition::Kind::Not, "not node 4", Script::kDefaultUntilTimeout},
        {"expect not not scene 1", Condition::Kind::Not, "not not scene 1", Script::kDefaultUntilTimeout},
        // until: a trailing number beyond what the condition needs is the timeout...
        {"until scene 1 2.5", Condition::Kind::Scene, "scene 1", 2.5f},
        {"until label 5 Hello 3", Condition::Kind::Label, "label 5 Hello", 3.0f},
        {"until not file a.txt 0", Condition::Kind::Not, "not file a.txt", 0.0f},
        // ...but a label needs its text, and a quoted number is text.
        {"until label score 10", Condition::Kind::Label, "label score 10", Script::kDefaultUntilTimeout},
        {"until label score \"10 20\"", Condition::Kind::Label, "label score \"10 20\"", Script::kDefaultUntilTimeout},
        {"until label score 10 20", Condition::Kind::Label, "label score 10", 20.0f},
        {"expect label score 10 20", Condition::Kind::Label, "label score \"10 20\"", Script::kDefaultUntilTimeout},
    };
    for (const auto& c : cases) {
        Step s = parseOne(c.line);
        EXPECT_EQ(s.condition.kind, c.kind) << c.line;
        EXPECT_EQ(s.condition.describe(), c.describe) << c.line;
        EXPECT_FLOAT_EQ(s.seconds, c.timeout) << c.line;
    }
}

TEST(ScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;  // part of the message
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", 2, "unknown step \"jump\""},
        {"wait\n", 1, "usage: wait SECONDS"},
        {"wait soon\n", 1, "not a number"},
        {"wait -1\n", 1, "negative"},
        {"wait nan\n", 1, "not a number"},
        {"tap 1\n", 1, "usage: tap X Y"},
        {"tap 1 2 3\n", 1, "usage: tap X Y"},
        {"press x 2\n", 1, "not a number"},
        {"drag 1 2 3 4\n", 1, "usage: drag"},
        {"tap-widget\n", 1, "usage: tap-widget"},
        {"key up\n", 1, "unknown key"},
        {"background now\n", 1, "usage: background"},
        {"\n\nexpect\n", 3, "missing condition"},
        {"expect colour red\n", 1, "unknown condition"},
        {"expect scene start\n", 1, "usage: scene TAG"},
        {"expect label 5\n", 1, "usage: label"},
        {"expect node\n", 1, "usage: node"},
        {"expect not\n", 1, "missing condition"},
        {"until file\n", 1, "usage: file"},
        {"until scene 1 -2\n", 1, "negative"},
        {"shot\n", 1, "usage: shot"},
        {"type\n", 1, "usage: type TEXT"},
        {"log \"open\n", 1, "unterminated quote"},
    };
    for (const auto& c : cases) {
        ParseError err;
        auto s = Script::parse(c.text, &err);
        EXPECT_FALSE(s.has_value()) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.message.find(c.fragment), std::string::npos) << c.text << " gave: " << err.message;
    }
}

TEST(ScriptParse, MissingFileIsLineZero) {
    ParseError err;
    EXPECT_FALSE(Script::parseFile("/nonexistent/dir/script.txt", &err));
    EXPECT_EQ(err.line, 0);
    EXPECT_NE(err.message.find("cannot read script"), std::string::npos);
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoSteps) {
    ParseError err;
    auto s = Script::parse("# nothing\n   \n\t# still nothing\r\n", &err);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->steps().empty());
}
