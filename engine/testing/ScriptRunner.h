#pragma once
// Runs a parsed automation script against a started Driver, step by step. The first failed
// `expect`, timed-out `until` or impossible step (a widget that is not there) stops the run;
// the message names the script line, the step and what was seen instead.
#include <string>

#include "engine/testing/Driver.h"
#include "engine/testing/Script.h"

namespace qe::testing {

class ScriptRunner {
public:
    // Exit codes of `qelvar --script`.
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;     // a step failed
    static constexpr int kBadScript = 2;  // unreadable or unparsable script
    static constexpr int kNoLaunch = 3;   // the application did not start

    explicit ScriptRunner(Driver& driver) : driver_(driver) {}

    // `scriptName` prefixes messages ("name:line: ..."). Returns kPassed or kFailed.
    int run(const Script& script, const std::string& scriptName);
    // The failure message of the last run ("" when it passed).
    const std::string& failure() const { return failure_; }

    // Whether the condition holds now; `seen` describes what is there instead (for messages).
    bool evaluate(const Condition& condition, std::string* seen) const;

private:
    bool runStep(const Step& step, std::string& why);

    Driver& driver_;
    std::string failure_;
};

}  // namespace qe::testing
