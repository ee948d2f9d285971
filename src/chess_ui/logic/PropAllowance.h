#pragma once
// The daily allowance of hints and undos: what is left, what was used today, and whether a
// share lifted the limits. One place loads it, one place saves it, one place names its keys.
namespace qe {
class SettingsStore;
}

class PropAllowance {
public:
    static constexpr const char* kDayKey = "Day";
    static constexpr const char* kHintLimitKey = "HintLimit";
    static constexpr const char* kUndoLimitKey = "UndoLimit";
    static constexpr const char* kHintedLimitKey = "HintedLimit";
    static constexpr const char* kUndoedLimitKey = "UndoedLimit";
    static constexpr const char* kNoLimitKey = "nolimit";

    // Counters for today (day of the month): the stored ones on the same day, with what is
    // left worked out again from today's remote allowance; a fresh allowance on a new day (or
    // the first time), then stored and flushed.
    void load(qe::SettingsStore& store, int today, int hintProp, int undoProp);
    // A fresh allowance: everything left, nothing used; the four counters are stored.
    void reset(qe::SettingsStore& store, int hintProp, int undoProp);
    // Charges one undo. False when none is left and the limits are not lifted: the counter
    // shown stays at zero (the refused press still counts as used today).
    bool chargeUndo();
    // load and reset with today's date and today's remote allowance (2 each when the remote
    // parameters "hint_prop" / "undo_prop" are not known).
    void loadToday(qe::SettingsStore& store);
    void resetToday(qe::SettingsStore& store);
    // Stores the four counters (the caller commits).
    void save(qe::SettingsStore& store) const;

    int hintLimit = 0;
    int undoLimit = 0;
    int hintedLimit = 0;
    int undoedLimit = 0;
    bool noLimit = false;
};
