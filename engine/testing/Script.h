#pragma once
// The automation script read by `qelvar --headless --script FILE`: one step per line, '#' starts
// a comment. Parsing is separate from running so a script with a typo fails before the
// application has done anything, with the line number of the typo.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qe::testing {

// Which node a step or condition means: a number is a tag, anything else a name.
struct NodeRef {
    bool byTag = false;
    int tag = 0;
    std::string name;

    static NodeRef parse(const std::string& token);
    static NodeRef ofTag(int tag) {
        NodeRef r;
        r.byTag = true;
        r.tag = tag;
        return r;
    }
    std::string describe() const;  // "tag 12" or "name \"btn_ok\""
};

struct Condition {
    enum class Kind { Scene, Node, Label, File, Not };
    Kind kind = Kind::Scene;
    int sceneTag = 0;                  // Scene
    NodeRef node;                      // Node, Label
    std::string text;                  // Label: expected text; File: file name
    std::unique_ptr<Condition> inner;  // Not

    Condition() = default;
    Condition(const Condition& other);
    Condition& operator=(const Condition& other);
    Condition(Condition&&) = default;
    Condition& operator=(Condition&&) = default;

    std::string describe() const;  // back to script form, for messages
};

struct Step {
    enum class Kind {
        Wait,
        Tap,
        Press,
        Move,
        Release,
        Drag,
        TapWidget,
        Key,
        Background,
        Foreground,
        Until,
        Expect,
        Shot,
        Log,
        Type
    };
    Kind kind = Kind::Wait;
    int line = 0;
    float seconds = 0;     // Wait, Drag (duration), Until (timeout)
    float x = 0, y = 0;    // Tap, Press, Move, Release, Drag (start)
    float x2 = 0, y2 = 0;  // Drag (end)
    NodeRef node;          // TapWidget
    int keyCode = 0;       // Key
    Condition condition;   // Until, Expect
    std::string text;      // Shot (file), Log (text), Type (text to type)
};

struct ParseError {
    int line = 0;
    std::string message;
};

class Script {
public:
    static constexpr float kDefaultUntilTimeout = 10.0f;
    static constexpr int kBackKeyCode = 6;

    // Whole script text; on failure returns nullopt and fills error (first bad line).
    static std::optional<Script> parse(const std::string& text, ParseError* error);
    // Reads the file; a missing file is an error on line 0.
    static std::optional<Script> parseFile(const std::string& path, ParseError* error);

    const std::vector<Step>& steps() const { return steps_; }

    struct Word {
        std::string text;
        bool quoted = false;
    };
    // Splits a line into words: whitespace separated, double quotes group words, '\"' and '\\'
    // escape inside quotes. Returns false on an unterminated quote.
    static bool tokenize(const std::string& line, std::vector<Word>& words, std::string* error);
    // Parses one condition from its words; the text of "label" is the rest of the words.
    static std::optional<Condition> parseCondition(const std::vector<Word>& words, std::string* error);

private:
    std::vector<Step> steps_;
};

}  // namespace qe::testing
