#pragma once
// When the casual games' game-over panels may ask the player to rate the application: not before
// `minRequests` game-overs since the last showing, never once the rating page was opened or after
// `maxShowings` showings, at most once a day (unless the host gives no rating reward anyway), and
// with "HIDDEN_COMMENT" not on the first day.
namespace kestrin::common {

// Counts this request and tells whether the dialog is due now.
bool reputationRequest(int minRequests, int maxShowings);
// The dialog is showing: stores its time, counts the showing and starts the request count anew.
void reputationShown();

inline constexpr const char* kReputationRequestsKey = "reputation_req_times";
inline constexpr const char* kReputationShowingsKey = "reputation_times";
inline constexpr const char* kReputationTimeKey = "reputation_time";

}  // namespace kestrin::common
