// The seating rules of the class folder ("MIXDESK.RULES") in a seat change: read and
// checked before anything is drawn, the given seats placed before the draws, the board's
// line saying rules are in force, and the judge that has the general lottery draw again
// until a whole draw keeps every rule. Without a rules file nothing here shows or acts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "rules/folder_rules.h"
#include "rules/seat_rules.h"
#include "seatchange/lottery_rules.h"
#include "services/console.h"

namespace mixdesk {

// The class the rules are judged on, as the state holds it: the students loaded (their
// full names) and the open seats. `rules check` judges the same class.
LoadedClass loadedClass(const ProgramState& state);

// The last seating of the journal of the current directory (the last seat change in
// force with its hand changes), as the rules take it (a LastSeatingReader): read from
// the journal's end.
std::optional<LastSeating> readLastSeating(const LoadedClass& loaded, std::string& error);

// Whole general draws made at most before the seat change gives up.
inline constexpr int kMaxWholeDraws = 100000;

class SeatChangeRules {
 public:
  // Reads the rules of the current directory for the class the state holds.
  explicit SeatChangeRules(const ProgramState& state);

  bool present() const { return folder_.present; }
  bool inForce() const { return folder_.inForce(); }
  const FolderRules& folder() const { return folder_; }
  // What the lotteries must do (nothing when no rules are in force).
  const LotteryRules& lottery() const { return lottery_; }
  // The rule the most whole draws broke (the first of them on a tie), or -1.
  int mostBrokenRule() const;
  // The judge of seatings under the rules in force (only while they are in force).
  const RuleJudge& judge() const { return *judge_; }
  // Adds the whole draws each rule broke in a draw made elsewhere.
  void countBroken(const std::vector<long long>& counts);

  SeatChangeRules(const SeatChangeRules&) = delete;
  SeatChangeRules& operator=(const SeatChangeRules&) = delete;

 private:
  DrawVerdict judge(const ProgramState& drawn, std::uint32_t generatorBefore);

  FolderRules folder_;
  std::optional<RuleJudge> judge_;
  LotteryRules lottery_;
  int wholeDraws_ = 0;
  std::vector<int> brokenCount_;
};

// When the rules file does not pass the check, shows its problems on the cleared screen,
// waits for a key and returns true: the seat change is refused, nothing is drawn.
bool refuseBrokenRules(Console& console, const SeatChangeRules& rules);

// On the drawn board: seats the students the rules give seats to (they are revealed
// like every general student), keeps the rules for the journal and shows the line
// saying rules are in force.
void startRules(Console& console, ProgramState& state, const SeatChangeRules& rules);

// After a general lottery that kept no draw: says which rule could not be kept on the
// cleared screen and waits for a key. Nothing is written; the counter stays.
void refuseUnkeptRules(Console& console, const SeatChangeRules& rules);

}  // namespace mixdesk
