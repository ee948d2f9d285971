#pragma once
// The once-per-user rewards of the earn-gold page and the referrals of the share page. Each is an
// ask step (the ranking server's request; safe on any thread, see ServerCall) and a settle step
// on the interface thread. The gold and its record (the saved name, "GameReferee") reach the
// settings store in one write, so a reward is never paid twice, also when the process dies
// between paying and recording. The server answers first: a kill after its answer and before
// that write pays nothing and records nothing, and the entry stays open.
#include <string>

namespace earn {

inline constexpr int kNameRewardGold = 100;
inline constexpr int kRefereeRewardGold = 150;
inline constexpr int kReferralGold = 300;
inline constexpr const char* kNoName = "----";

// The display-name entry is open while the name is still "----".
bool needsDisplayName();
enum class NameResult { Saved, Invalid, Refused, Failed };
// Empty text and "----" itself are not sent.
bool isSendableName(const std::string& name);
// ModifyUserName at once; the server's result code.
int askDisplayName(const std::string& name);
// On the server's 0 saves the name and pays 100 gold (only while the entry was open).
NameResult settleDisplayName(const std::string& name, int code);
// Both steps in a row (Invalid when the name is not sendable).
NameResult claimDisplayName(const std::string& name);

// The referee entry is open while "GameReferee" is empty.
bool needsReferee();
enum class RefereeResult { Accepted, NotANumber, AlreadySet, Refused, Failed, Closed, Send };
// Send when `text` may go to the server: the entry is open and the text is another user's number
// (digits only); else NotANumber or Closed.
RefereeResult checkRefereeText(const std::string& text);
// FixReferee with the own game flag; the call's result code, the server's answer in `answer`.
int askReferee(const std::string& text, int& answer);
// Call result 0 and answer 0: stores the referee and pays 150 gold. Answer 1: the server already
// holds a referee for us; 2 (or another): refused; a call result other than 0: Failed.
RefereeResult settleReferee(const std::string& text, int code, int answer);
RefereeResult claimReferee(const std::string& text);

// SearchReferee: the call's result code, the new referrals in `fresh`.
int askReferrals(int& fresh);
// Each new referral adds 300 to the unclaimed gold at once (the server counts them as seen when
// it answers, so they are kept before anything else happens).
void settleReferrals(int code, int fresh);

}  // namespace earn
