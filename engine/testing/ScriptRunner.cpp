#include "engine/testing/ScriptRunner.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace qe::testing {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

bool ScriptRunner::evaluate(const Condition& c, std::string* seen) const {
    std::string dummy;
    std::string& out = seen ? *seen : dummy;
    switch (c.kind) {
        case Condition::Kind::Scene: {
            Scene* s = driver_.runningScene();
            if (!s) {
                out = "no running scene";
                return false;
            }
            out = "the running scene has tag " + std::to_string(s->getTag());
            return s->getTag() == c.sceneTag;
        }
        case Condition::Kind::Node: {
            bool found = driver_.findNode(c.node) != nullptr;
            out = found ? "a visible node with " + c.node.describe() + " is there"
                        : "no visible node with " + c.node.describe();
            return found;
        }
        case Condition::Kind::Label: {
            auto text = driver_.labelText(c.node);
            if (!text) {
                out = driver_.findNode(c.node) ? "the visible node with " + c.node.describe() + " shows no text"
                                               : "no visible node with " + c.node.describe();
                return false;
            }
            out = "the node with " + c.node.describe() + " shows " + quoted(*text);
            return *text == c.text;
        }
        case Condition::Kind::File: {
            std::string path = driver_.writablePathFor(c.text);
            bool there = FileUtils::exists(path);
            out = there ? "the file " + path + " exists" : "no file " + path;
            return there;
        }
        case Condition::Kind::Not: {
            if (!c.inner) {
                out = "empty condition";
                return false;
            }
            return !evaluate(*c.inner, &out);
        }
    }
    out = "unknown condition";
    return false;
}

bool ScriptRunner::runStep(const Step& s, std::string& why) {
    switch (s.kind) {
        case Step::Kind::Wait: driver_.advance(s.seconds); return true;
        case Step::Kind::Tap: driver_.tap(Vec2(s.x, s.y)); return true;
        case Step::Kind::Press:
            driver_.press(Vec2(s.x, s.y));
            driver_.step();
            return true;
        case Step::Kind::Move:
            driver_.move(Vec2(s.x, s.y));
            driver_.step();
            return true;
        case Step::Kind::Release:
            driver_.release(Vec2(s.x, s.y));
            driver_.step();
            return true;
        case Step::Kind::Drag: driver_.drag(Vec2(s.x, s.y), Vec2(s.x2, s.y2), s.seconds); return true;
        case Step::Kind::TapWidget: return driver_.tapWidget(s.node, &why);
        case Step::Kind::Key: driver_.pressKey(s.keyCode); return true;
        case Step::Kind::Background: driver_.enterBackground(); return true;
        case Step::Kind::Foreground: driver_.enterForeground(); return true;
        case Step::Kind::Until: {
            bool ok = driver_.waitUntil([&] { return evaluate(s.condition, nullptr); }, s.seconds);
            if (!ok) {
                std::string seen;
                evaluate(s.condition, &seen);
                char secs[32];
                snprintf(secs, sizeof secs, "%g", double(s.seconds));
                why = "still not true after " + std::string(secs) + " s: " + seen;
            }
            return ok;
        }
        case Step::Kind::Expect: {
            std::string seen;
            bool ok = evaluate(s.condition, &seen);
            if (!ok) why = seen;
            return ok;
        }
        case Step::Kind::Shot: {
            std::string path = driver_.screenshot(s.text);
            if (path.empty()) {
                why = "could not save the screenshot " + quoted(s.text);
                return false;
            }
            QE_LOGI("script: screenshot %s", path.c_str());
            return true;
        }
        case Step::Kind::Type: driver_.typeText(s.text); return true;
        case Step::Kind::Log: QE_LOGI("script: %s", s.text.c_str()); return true;
    }
    why = "unknown step";
    return false;
}

int ScriptRunner::run(const Script& script, const std::string& scriptName) {
    failure_.clear();
    for (const Step& s : script.steps()) {
        if (!driver_.isRunning()) {
            failure_ = scriptName + ":" + std::to_string(s.line) + ": the application has ended";
            QE_LOGE("script: %s", failure_.c_str());
            return kFailed;
        }
        std::string why;
        if (!runStep(s, why)) {
            std::string what;
            switch (s.kind) {
                case Step::Kind::Until: what = "until " + s.condition.describe(); break;
                case Step::Kind::Expect: what = "expect " + s.condition.describe(); break;
                case Step::Kind::TapWidget:
                    what = "tap-widget " + (s.node.byTag ? std::to_string(s.node.tag) : s.node.name);
                    break;
                case Step::Kind::Shot: what = "shot " + s.text; break;
                default: what = "step"; break;
            }
            failure_ = scriptName + ":" + std::to_string(s.line) + ": " + what + " failed: " + why;
            QE_LOGE("script: %s", failure_.c_str());
            return kFailed;
        }
    }
    QE_LOGI("script: %s passed (%zu steps, %.2f s simulated)", scriptName.c_str(), script.steps().size(),
            driver_.elapsedSeconds());
    return kPassed;
}

}  // namespace qe::testing
