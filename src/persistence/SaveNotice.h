#pragma once
// Telling the player that saving failed (a full disk, a read-only folder), once per save group
// until a save of that group works again. Every store reports here: CFileRD for each record it
// replaces (its group is its file name unless given one), SaveFileManager for the chess files.
// The last good save stays on disk either way (writes replace whole files atomically).
//
// Reports come from any thread (background writers too); the notice runs on the reporting thread,
// outside any lock, so the application's notice hands the toast to the interface thread.
#include <functional>
#include <string>

namespace persistence {

// `group` names what could not be saved (a file name or a game's group).
using SaveFailedNotice = std::function<void(const std::string& group)>;
void setSaveFailedNotice(SaveFailedNotice notice);

// One save of `group` worked (ok) or failed. The first failure since the group last worked (or
// since start) calls the notice. Returns ok.
bool noteSaveResult(const std::string& group, bool ok);

// Forgets every failing group, as a restart does (tests).
void resetSaveFailures();

}  // namespace persistence
