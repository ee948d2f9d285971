#include "engine/testing/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qe::testing {

namespace {

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = int(v);
    return true;
}

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string joinWords(const std::vector<Script::Word>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += words[i].text;
    }
    return out;
}

std::string quoteIfNeeded(const std::string& s) {
    if (!s.empty() && s.find_first_of(" \t\"") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

NodeRef NodeRef::parse(const std::string& token) {
    NodeRef ref;
    int tag = 0;
    if (parseInt(token, tag)) {
        ref.byTag = true;
        ref.tag = tag;
    } else {
        ref.name = token;
    }
    return ref;
}

std::string NodeRef::describe() const { return byTag ? "tag " + std::to_string(tag) : "name \"" + name + "\""; }

Condition::Condition(const Condition& other)
    : kind(other.kind),
      sceneTag(other.sceneTag),
      node(other.node),
      text(other.text),
      inner(other.inner ? std::make_unique<Condition>(*other.inner) : nullptr) {}

Condition& Condition::operator=(const Condition& other) {
    if (this != &other) {
        Condition copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::string Condition::describe() const {
    auto ref = [this] { return node.byTag ? std::to_string(node.tag) : quoteIfNeeded(node.name); };
    switch (kind) {
        case Kind::Scene: return "scene " + std::to_string(sceneTag);
        case Kind::Node: return "node " + ref();
        case Kind::Label: return "label " + ref() + " " + quoteIfNeeded(text);
        case Kind::File: return "file " + quoteIfNeeded(text);
        case Kind::Not: return "not " + (inner ? inner->describe() : std::string("?"));
    }
    return "?";
}

bool Script::tokenize(const std::string& line, std::vector<Word>& words, std::string* error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
                    w.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w.text += c;
                }
            }
            if (!closed) {
                if (error) *error = "unterminated quote";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

std::optional<Condition> Script::parseCondition(const std::vector<Word>& words, std::string* error) {
    auto fail = [error](const std::string& m) -> std::optional<Condition> {
        if (error) *error = m;
        return std::nullopt;
    };
    if (words.empty()) return fail("missing condition (scene, node, label, file or not)");
    const std::string& kind = words[0].text;
    Condition c;
    if (kind == "not") {
        std::vector<Word> rest(words.begin() + 1, words.end());
        auto inner = parseCondition(rest, error);
        if (!inner) return std::nullopt;
        c.kind = Condition::Kind::Not;
        c.inner = std::make_unique<Condition>(std::move(*inner));
        return c;
    }
    if (kind == "scene") {
        if (words.size() != 2 || !parseInt(words[1].text, c.sceneTag)) return fail("usage: scene TAG (a number)");
        c.kind = Condition::Kind::Scene;
        return c;
    }
    if (kind == "node") {
        if (words.size() != 2) return fail("usage: node TAG-or-NAME");
        c.kind = Condition::Kind::Node;
        c.node = NodeRef::parse(words[1].text);
        return c;
    }
    if (kind == "label") {
        if (words.size() < 3) return fail("usage: label TAG-or-NAME TEXT");
        c.kind = Condition::Kind::Label;
        c.node = NodeRef::parse(words[1].text);
        c.text = joinWords(words, 2, words.size());
        return c;
    }
    if (kind == "file") {
        if (words.size() != 2) return fail("usage: file NAME");
        c.kind = Condition::Kind::File;
        c.text = words[1].text;
        return c;
    }
    return fail("unknown condition \"" + kind + "\" (scene, node, label, file or not)");
}

namespace {

// Minimum number of words a condition needs, so "until" can tell a trailing timeout from
// the condition's own last word. Returns 0 for an unknown kind.
size_t conditionMinWords(const std::vector<Script::Word>& words, size_t from) {
    size_t prefix = 0;
    while (from + prefix < words.size() && words[from + prefix].text == "not") ++prefix;
    if (from + prefix >= words.size()) return 0;
    const std::string& k = words[from + prefix].text;
    if (k == "label") return prefix + 3;
    if (k == "scene" || k == "node" || k == "file") return prefix + 2;
    return 0;
}

}  // namespace

std::optional<Script> Script::parse(const std::string& text, ParseError* error) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& m) -> std::optional<Script> {
        if (error) {
            error->line = lineNo;
            error->message = m;
        }
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' outside quotes starts a comment.
        bool inQuote = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && inQuote && i + 1 < raw.size()) {
                ++i;
            } else if (raw[i] == '"') {
                inQuote = !inQuote;
            } else if (raw[i] == '#' && !inQuote) {
                raw.resize(i);
                break;
            }
        }
        std::vector<Word> w;
        std::string err;
        if (!tokenize(raw, w, &err)) return fail(err);
        if (w.empty()) continue;

        Step s;
        s.line = lineNo;
        const std::string& cmd = w[0].text;
        auto needArgs = [&](size_t n, const char* usage) -> bool {
            if (w.size() != n + 1) {
                err = std::string("usage: ") + usage;
                return false;
            }
            return true;
        };
        auto number = [&](size_t i, float& out) -> bool {
            if (!parseFloat(w[i].text, out)) {
                err = "\"" + w[i].text + "\" is not a number";
                return false;
            }
            return true;
        };
        auto duration = [&](size_t i, float& out) -> bool {
            if (!number(i, out)) return false;
            if (out < 0) {
                err = "a duration cannot be negative";
                return false;
            }
            return true;
        };

        bool ok = true;
        if (cmd == "wait") {
            s.kind = Step::Kind::Wait;
            ok = needArgs(1, "wait SECONDS") && duration(1, s.seconds);
        } else if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
            s.kind = cmd == "tap"     ? Step::Kind::Tap
                     : cmd == "press" ? Step::Kind::Press
                     : cmd == "move"  ? Step::Kind::Move
                                      : Step::Kind::Release;
            std::string usage = cmd + " X Y";
            ok = needArgs(2, usage.c_str()) && number(1, s.x) && number(2, s.y);
        } else if (cmd == "drag") {
            s.kind = Step::Kind::Drag;
            ok = needArgs(5, "drag X1 Y1 X2 Y2 SECONDS") && number(1, s.x) && number(2, s.y) && number(3, s.x2) &&
                 number(4, s.y2) && duration(5, s.seconds);
        } else if (cmd == "tap-widget") {
            s.kind = Step::Kind::TapWidget;
            ok = needArgs(1, "tap-widget TAG-or-NAME");
            if (ok) s.node = NodeRef::parse(w[1].text);
        } else if (cmd == "key") {
            s.kind = Step::Kind::Key;
            ok = needArgs(1, "key back|CODE");
            if (ok) {
                if (w[1].text == "back") {
                    s.keyCode = kBackKeyCode;
                } else if (!parseInt(w[1].text, s.keyCode) || s.keyCode < 0) {
                    err = "unknown key \"" + w[1].text + "\" (back or a key code)";
                    ok = false;
                }
            }
        } else if (cmd == "background" || cmd == "foreground") {
            s.kind = cmd == "background" ? Step::Kind::Background : Step::Kind::Foreground;
            ok = needArgs(0, cmd == "background" ? "background" : "foreground");
        } else if (cmd == "until" || cmd == "expect") {
            s.kind = cmd == "until" ? Step::Kind::Until : Step::Kind::Expect;
            std::vector<Word> cw(w.begin() + 1, w.end());
            s.seconds = kDefaultUntilTimeout;
            if (s.kind == Step::Kind::Until) {
                // A trailing unquoted number beyond what the condition needs is the timeout.
                size_t need = conditionMinWords(w, 1);
                float t = 0;
                if (need > 0 && cw.size() > need && !cw.back().quoted && parseFloat(cw.back().text, t)) {
                    if (t < 0) {
                        err = "a timeout cannot be negative";
                        ok = false;
                    }
                    s.seconds = t;
                    cw.pop_back();
                }
            }
            if (ok) {
                auto c = parseCondition(cw, &err);
                if (!c) {
                    ok = false;
                } else {
                    s.condition = std::move(*c);
                }
            }
        } else if (cmd == "shot") {
            s.kind = Step::Kind::Shot;
            ok = needArgs(1, "shot FILE.png");
            if (ok) s.text = w[1].text;
        } else if (cmd == "type") {
            s.kind = Step::Kind::Type;
            if (w.size() < 2) {
                err = "usage: type TEXT";
                ok = false;
            } else {
                s.text = joinWords(w, 1, w.size());
            }
        } else if (cmd == "log") {
            s.kind = Step::Kind::Log;
            // The text as written, not re-joined words, so spacing survives.
            size_t at = raw.find("log");
            std::string rest = raw.substr(at + 3);
            size_t b = rest.find_first_not_of(" \t");
            size_t e = rest.find_last_not_of(" \t\r");
            s.text = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
        } else {
            err = "unknown step \"" + cmd + "\"";
            ok = false;
        }
        if (!ok) return fail(err);
        script.steps_.push_back(std::move(s));
    }
    return script;
}

std::optional<Script> Script::parseFile(const std::string& path, ParseError* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) {
            error->line = 0;
            error->message = "cannot read script \"" + path + "\"";
        }
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), error);
}

}  // namespace qe::testing
