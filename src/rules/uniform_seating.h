// A seating drawn uniformly over the seatings the rules allow. Each student to seat has
// the seats they may take (a mask over the 56 seats: the open seats nobody holds, cut
// down by the front and back rows, and by whatever else limits that student alone); the
// rules between students are kept by drawing the whole seating again.
//
// Why the result is uniform: the seats allowed to the students are first widened, where
// needed, to a family of masks in which any two are nested or disjoint (a laminar family;
// a mask that would break that is widened to the smallest one of the family holding it).
// The students are then seated one by one, those with the smallest mask first, each
// drawing a seat uniformly among the free seats of their mask. With nested-or-disjoint
// masks drawn smallest first, every free seat of the mask being drawn lies inside or
// outside each later student's mask alike, so each choice leaves the same number of ways
// to seat the rest: every seating that keeps the widened masks comes out with the same
// chance. A seating is kept only when every student sits in their own mask and every
// rule between students holds (checked as soon as its students are seated; stopping a
// draw early changes nothing, it would be thrown away all the same); whole seatings
// drawn uniformly and kept when they pass are uniform over those that pass.
//
// Several alternatives (a pattern's phases, say) may be offered: one is chosen with the
// weight of the number of seatings it allows before the rules between students, and a
// seating is kept only from the first alternative it fits, so a seating that fits two is
// not counted twice.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rules/pattern_labelling.h"
#include "rules/seat_rules.h"
#include "services/fair_random.h"

namespace mixdesk {

using SeatMask = std::uint64_t;

inline SeatMask seatBit(int seat) {
  return SeatMask{1} << seat;
}

// One way of limiting each student's seats.
struct SeatAlternative {
  // The seats each student may take (by attendance number); students not in the draw
  // need none. Seats outside the draw's free seats are ignored.
  std::array<SeatMask, kRuleMaxStudents + 1> allowed{};
};

// A part of the room a boy/girl pattern ties together: in phase 0 its boys sit on the
// seats of colour[0] and its girls on those of colour[1], in phase 1 the other way round.
struct PhasePart {
  std::array<SeatMask, 2> colour{};
};

struct SeatingDraw {
  std::vector<int> students;  // the students to seat, attendance numbers
  SeatMask freeSeats = 0;     // the seats nobody holds
  Seating seated{};           // the seats already held (-1: none); the draw fills in the rest
  std::vector<SeatAlternative> alternatives;  // at least one
  // Parts whose phases are too many to list as alternatives: each whole draw draws a
  // phase for each (alternatives then holds one, the seats without the parts' limits).
  std::vector<PhasePart> phaseParts;
  RuleStudents sexes;  // the students' sexes, for phaseParts
  // With phaseParts: a seating leaving e parts without a boy or girl comes from 2^e
  // choices of their phases. It is kept with the chance 2^(least - e), least the fewest
  // such parts any seating can leave (the parts less the boys and girls to seat), so
  // that every seating is as likely; firstPhaseOnly keeps it only when all those parts
  // were drawn in phase 0 (2^-e: as uniform, but hopeless when few parts hold a boy or
  // girl), as the first uniform draw did.
  bool firstPhaseOnly = false;
  // A boy/girl pattern drawn as a labelling of the seats (rules/pattern_labelling.h): the
  // pairs of seats it keeps from two boys or two girls. Each whole draw draws a labelling
  // uniformly among those with the numbers of boys and girls to seat, keeps it with the
  // chance that makes it as likely as the number of seatings it leaves the students,
  // gives the students of no recorded sex seats among its others, then seats each
  // student on a seat of their label; alternatives holds one (the seats without the
  // pattern), phaseParts none.
  bool byLabelling = false;
  std::vector<std::pair<int, int>> labelPairs;
  SeatingDraw() { seated.fill(-1); }
};

enum class DrawOutcome {
  Drawn,       // the seating keeps every rule
  NoSeating,   // no seating keeps the students' seats (known without drawing)
  OutOfDraws,  // every whole draw allowed was made, none kept the rules
};

struct DrawResult {
  DrawOutcome outcome = DrawOutcome::OutOfDraws;
  Seating seating{};  // the seats of every student, those held before too
  long long wholeDraws = 0;
  bool drewPhases = false;  // phases were drawn and the seating kept by the chance 2^(least - e)
  std::vector<long long> brokenCount;  // per rule: the whole draws it ended
};

// The seats a student may take by the rules that concern them alone (fixed, front,
// back), among the given seats.
SeatMask seatsAllowedAlone(const RuleJudge& judge, int student, SeatMask openSeats);

// The parts of the room the boy/girl pattern of the rules ties together (none without
// one): for alternate, checkerboard and pairs each set of open seats the pattern's pairs
// join, coloured two ways (a seat joined to none a part of its own); for columns the
// whole room, by the parity of each column's place among the columns holding an open seat.
std::vector<PhasePart> patternParts(const SeatRules& rules, const RuleRoom& room);

// Sets the draw's alternatives from the seats each student may take alone (base) and
// the pattern's parts: a part holding a seated boy or girl has its phase fixed by them;
// the phases of the others are listed as alternatives when there are at most 2^10
// of them, else drawn anew in each whole draw. Boys and girls then sit on the seats of
// their colour; students with no sex recorded anywhere.
void applyPattern(SeatingDraw& draw, const SeatAlternative& base,
                  const std::vector<PhasePart>& parts, const RuleStudents& students);

// Whether the rules' boy/girl pattern is drawn as a labelling of the seats: every
// pattern but columns, whose one part already gives every seating it allows.
bool labelsPattern(const SeatRules& rules);

// Sets the draw to draw the rules' pattern as a labelling of the seats, the students
// limited to the seats base gives them.
void applyLabelledPattern(SeatingDraw& draw, const SeatAlternative& base, const SeatRules& rules,
                          const RuleRoom& room, const RuleStudents& students);

class UniformSeating {
 public:
  // judge: the rules between students (and every other rule, checked once more on the
  // whole seating); studentRules are the rules to check as each student is seated.
  UniformSeating(const SeatingDraw& draw, const RuleJudge& judge);

  // Draws until a seating keeps the rules or maxDraws whole draws were made. between is
  // called every 2^16 whole draws (it may throw to end the draw).
  DrawResult draw(FairRandom& random, long long maxDraws,
                  const std::function<void()>& between = {}) const;

  // The share of the seatings before the rules between students, among all seatings of
  // the students over the free seats (1 without limits); 0 when there is none.
  double limitedShare() const;

 private:
  struct Plan {
    std::vector<int> order;                                 // students, in drawing order
    std::array<SeatMask, kRuleMaxStudents + 1> proposal{};  // the widened masks
    double logCount = 0;  // log of the number of seatings keeping the widened masks
    bool possible = true;
  };
  Plan planFor(const SeatAlternative& alternative) const;
  DrawResult drawLabelled(FairRandom& random, long long maxDraws,
                          const std::function<void()>& between) const;
  // The rule a student seated at seat breaks with those seated before (-1: none): move,
  // or a rule between students.
  int brokenBy(int k, int seat, const Seating& seating) const;
  // Seats the plan's students in its order, each uniformly among the free seats of their
  // widened mask (and of their label's seats, when ofLabel is given); false, with the rule
  // broken counted in result, at the first student seated outside their own seats or
  // breaking a rule with those seated before.
  bool seatInOrder(FairRandom& random, const Plan& plan, const SeatAlternative& alternative,
                   const std::array<SeatMask, 3>* ofLabel, Seating& seating,
                   DrawResult& result) const;
  // The class of a student for the labelling: 0 no recorded sex, 1 boy, 2 girl.
  int labelOf(int k) const;
  bool fits(const SeatAlternative& alternative, const Seating& seating) const;

  SeatingDraw draw_;
  const RuleJudge& judge_;
  std::vector<Plan> plans_;
  std::vector<double> weights_;  // cumulative, of the possible plans
  // Per student: the partners of the rules between students, checked as soon as both are
  // seated: near or apart within a distance, or side by side last time (move).
  struct Partner {
    int student;
    int rule;
    enum { Near, Apart, LastNeighbour, OtherGroup } kind;
    int distance;
  };
  std::array<std::vector<Partner>, kRuleMaxStudents + 1> partners_;
  // Per student: the seat "move" keeps them from (-1: none), and the rule.
  std::array<int, kRuleMaxStudents + 1> lastSeat_{};
  int moveRule_ = -1;
  std::array<bool, kRuleMaxStudents + 1> inPairRules_{};
  // With byLabelling: the labellings, the number of students of no recorded sex, and per
  // student of plans_[0]'s order the students of their label before them whose seats lie
  // within theirs and the most free seats of their label they can have less those.
  std::optional<PatternLabelling> labelling_;
  int noSexStudents_ = 0;
  std::vector<int> nestedBefore_;
  std::vector<int> mostChoices_;
  bool labelPossible_ = false;
};

}  // namespace mixdesk
