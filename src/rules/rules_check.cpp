/*
 * Checks a class's seating rules against its room and its students, and returns the problems
 * found, sorted by line. checkRules runs the separate checks one after another, all adding to one
 * list. The seats fixed by Assigned rules are first gathered into a Seating, with -1 for a student
 * without one, which the area and given-seat checks share. Where the meaning of a rule matters, a
 * RuleJudge is asked, so the geometry is not worked out again here; the boy/girl and group checks
 * compare counts. Assigned, Front and Back rules must name at least one student, since their first
 * is read without a test.
 */
#include "rules/rules_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "rules/rules_feasibility.h"

namespace mixdesk {

// No two of the seats joined by the pattern's pairs may hold one sex, so the most is the
// largest set of the seats no pair joins. The pairs form a grid graph, which is
// bipartite: the largest such set is the seats less a largest matching (König).
int mostOfOneSex(BoysAndGirls pattern, const RuleRoom& room, std::uint64_t within) {
  // The mask narrows the question to part of the room; a closed seat does not count even when its
  // bit is set.
  auto counted = [&](int seat) { return room.open[seat] && ((within >> seat) & 1) != 0; };
  if (pattern == BoysAndGirls::Columns) {
    // One sex takes every other column holding an open seat, counted from the left.
    std::array<int, 2> seats{};
    int place = -1;
    for (int column = 0; column < kRuleColumns; ++column) {
      int here = 0, open = 0;
      for (int row = 0; row < kRuleRows; ++row) {
        open += room.open[row * kRuleColumns + column] ? 1 : 0;
        here += counted(row * kRuleColumns + column) ? 1 : 0;
      }
      // The test is on open, not on here: a column whose open seats all lie outside the mask still
      // takes a place, so the alternation stays that of the whole room. A wholly closed column
      // takes none: if only columns 0, 2 and 3 have open seats, their places are 0, 1 and 2, and
      // columns 0 and 3 go to the same sex.
      if (open > 0) seats[++place % 2] += here;
    }
    return std::max(seats[0], seats[1]);
  }
  const std::vector<std::pair<int, int>> pairs = patternSeatPairs(pattern, room);
  std::vector<std::vector<int>> next(kRuleSeats);
  int open = 0;
  for (int seat = 0; seat < kRuleSeats; ++seat) open += counted(seat) ? 1 : 0;
  // Colours the seats like a chessboard, so that neighbours in a row or a column differ. The dark
  // seats are one side of the matching.
  auto dark = [](int seat) { return (seat / kRuleColumns + seat % kRuleColumns) % 2 == 0; };
  for (auto [a, b] : pairs) {
    if (!counted(a) || !counted(b)) continue;
    // A pair is listed at its dark end, because the search below starts from dark seats; matchedTo
    // is then looked up by the seat at the other end.
    if (dark(a)) next[a].push_back(b);
    if (dark(b)) next[b].push_back(a);
  }
  std::array<int, kRuleSeats> matchedTo;
  matchedTo.fill(-1);
  int matching = 0;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (!counted(seat) || !dark(seat)) continue;
    // Cleared for each starting seat. Within one search it keeps the recursion from going round in
    // circles, while a seat that led nowhere earlier may be tried again.
    std::array<bool, kRuleSeats> seen{};
    std::function<bool(int)> augment = [&](int from) {
      for (int to : next[from]) {
        if (seen[to]) continue;
        seen[to] = true;
        // A seat already taken can still be won if its holder can move to another. In the square
        // 0, 1, 7, 8 of a room seven columns wide, with checkerboard pairs, seat 0 first takes 1;
        // seat 8 then asks for 1, seat 0 moves over to 7, and the matching is 2. That leaves 4 - 2
        // = 2 seats for one sex, the ends of a diagonal.
        if (matchedTo[to] < 0 || augment(matchedTo[to])) {
          matchedTo[to] = from;
          return true;
        }
      }
      return false;
    };
    if (augment(seat)) ++matching;
  }
  return open - matching;
}

// The name is passed on in the text of a PatternTooMany problem. The empty string after the switch
// is reached only by a value that is none of the cases.
const char* patternKey(BoysAndGirls pattern) {
  switch (pattern) {
    case BoysAndGirls::Alternate:
      return "alternate";
    case BoysAndGirls::Checkerboard:
      return "checkerboard";
    case BoysAndGirls::Pairs:
      return "pairs";
    case BoysAndGirls::Columns:
      return "columns";
  }
  return "";
}

namespace {

// Attendance numbers count from 1, and the last one is included. The number is tested as a long
// long before it is used as an index, so callers must ask this first and read the per-student
// tables second.
bool inClass(long long student, const RulesClass& folder) {
  return student >= 1 && student <= folder.studentCount;
}

// The seats of a front or back rule that are open.
std::vector<int> areaOpenSeats(const SeatRule& rule, const RulesClass& folder) {
  // The judge is given this one rule and no previous seating, and one student is tried on each
  // open seat in turn. The seats come out in rising order, which the set_intersection in
  // checkAreas needs.
  SeatRules one;
  one.rules.push_back(rule);
  RuleJudge judge(one, folder.room, std::nullopt);
  std::vector<int> seats;
  Seating seating;
  seating.fill(-1);
  const long long student = rule.students.front();
  // A number outside the Seating would index past its end, so slot 1 is used for it; checkStudents
  // reports a number outside the class separately.
  const int slot = student >= 1 && student <= kRuleMaxStudents ? static_cast<int>(student) : 1;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (!folder.room.open[seat]) continue;
    seating[slot] = seat;
    if (judge.keeps(0, seating)) seats.push_back(seat);
  }
  return seats;
}

// The tests go from the broadest to the narrowest, and a student gets one problem per mention. The
// class test must come first because vacant is indexed by the number. A vacant student named twice
// is reported as vacant both times, not as repeated; a valid one named three times gives two
// StudentRepeated problems.
void checkStudents(const SeatRule& rule, const RulesClass& folder,
                   std::vector<RuleProblem>& problems) {
  std::set<long long> seen;
  for (std::size_t i = 0; i < rule.students.size(); ++i) {
    const long long student = rule.students[i];
    // A student without a line of their own is reported at the line of the rule.
    const int line = i < rule.studentLines.size() ? rule.studentLines[i] : rule.line;
    if (!inClass(student, folder)) {
      problems.push_back(problemAt(line, ProblemKind::NotInClass, student, folder.studentCount));
    } else if (folder.students.vacant[student]) {
      problems.push_back(problemAt(line, ProblemKind::StudentVacant, student));
    } else if (!seen.insert(student).second) {
      problems.push_back(problemAt(line, ProblemKind::StudentRepeated, student));
    }
  }
}

void checkGivenSeats(const SeatRules& rules, const RulesClass& folder,
                     std::vector<RuleProblem>& problems) {
  std::map<int, int> seatLine;           // seat -> line of the rule that gave it
  std::map<long long, int> studentLine;  // student -> line of their first seat rule
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Assigned) continue;
    const int seat = ruleSeatIndex(rule.row, rule.column);
    // A place that has no seat index is passed over entirely, so its student is not entered in
    // studentLine either.
    if (seat < 0) continue;
    const int line = rule.seatLine > 0 ? rule.seatLine : rule.line;
    if (!folder.room.open[seat]) {
      problems.push_back(problemAt(line, ProblemKind::SeatClosed, rule.row, rule.column));
    }
    // emplace leaves an existing entry alone, so a third rule for the same seat still points back
    // to the first one. The same holds for the students below.
    if (auto [it, added] = seatLine.emplace(seat, rule.line); !added) {
      problems.push_back(
          problemAt(line, ProblemKind::SeatTaken, rule.row, rule.column, 0, it->second));
    }
    const long long student = rule.students.front();
    if (auto [it, added] = studentLine.emplace(student, rule.line); !added) {
      problems.push_back(
          problemAt(rule.line, ProblemKind::StudentSeatedTwice, student, 0, 0, it->second));
    }
  }
}

void checkAreas(const SeatRules& rules, const RulesClass& folder, const Seating& given,
                std::vector<RuleProblem>& problems) {
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Front && rule.kind != RuleKind::Back) continue;
    // A set, so that a student named twice does not ask for two seats; numbers outside the class
    // ask for none.
    std::set<long long> students;
    for (long long student : rule.students) {
      if (inClass(student, folder)) students.insert(student);
    }
    // Seats given by a seat rule to students outside this rule are not free for it.
    int free = 0;
    for (int seat : areaOpenSeats(rule, folder)) {
      bool heldByOther = false;
      for (int k = 1; k <= kRuleMaxStudents; ++k) {
        heldByOther = heldByOther || (given[k] == seat && !students.count(k));
      }
      if (!heldByOther) ++free;
    }
    // Example: a front area with 7 open seats, one of them given to a student outside the rule,
    // leaves 6 free. A rule naming 7 students is then reported with b = 7 and c = 6.
    if (free < static_cast<int>(students.size())) {
      RuleProblem problem = problemAt(rule.line, ProblemKind::AreaTooSmall, rule.rows,
                                      static_cast<long long>(students.size()));
      problem.key = rule.kind == RuleKind::Front ? "front" : "back";
      problem.c = free;
      problems.push_back(problem);
    }
  }
  // A student kept to the front rows and to the back rows that share no open seat.
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    const SeatRule& first = rules.rules[i];
    if (first.kind != RuleKind::Front && first.kind != RuleKind::Back) continue;
    // Starting at i + 1 takes each two rules once, with the later one as second; the problem is
    // put at its line and points back to the earlier.
    for (std::size_t j = i + 1; j < rules.rules.size(); ++j) {
      const SeatRule& second = rules.rules[j];
      if ((second.kind != RuleKind::Front && second.kind != RuleKind::Back) ||
          second.kind == first.kind) {
        continue;
      }
      std::vector<int> a = areaOpenSeats(first, folder), b = areaOpenSeats(second, folder);
      std::vector<int> both;
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
      if (!both.empty()) continue;
      for (long long student : second.students) {
        if (inClass(student, folder) &&
            std::count(first.students.begin(), first.students.end(), student)) {
          problems.push_back(
              problemAt(second.line, ProblemKind::FrontAndBack, student, 0, 0, first.line));
        }
      }
    }
  }
}

void checkApartAndNear(const SeatRules& rules, const RulesClass& folder,
                       std::vector<RuleProblem>& problems) {
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    const SeatRule& first = rules.rules[i];
    if (first.kind == RuleKind::Near) {
      // Students all within d seats of each other fit into a square of d + 1 seats a side.
      const long long most = (first.distance + 1) * (first.distance + 1);
      std::set<long long> students(first.students.begin(), first.students.end());
      if (static_cast<long long>(students.size()) > most) {
        problems.push_back(problemAt(first.line, ProblemKind::NearTooMany,
                                     static_cast<long long>(students.size()), first.distance));
      }
    }
    if (first.kind != RuleKind::Apart && first.kind != RuleKind::Near) continue;
    for (std::size_t j = i + 1; j < rules.rules.size(); ++j) {
      const SeatRule& second = rules.rules[j];
      if ((second.kind != RuleKind::Apart && second.kind != RuleKind::Near) ||
          second.kind == first.kind) {
        continue;
      }
      const SeatRule& apart = first.kind == RuleKind::Apart ? first : second;
      const SeatRule& near = first.kind == RuleKind::Near ? first : second;
      // Apart asks for more than its distance and near for at most its own, so the two can be kept
      // together only when near's is larger. Near 3 with apart 2 leaves exactly 3; near 2 with
      // apart 2 leaves nothing.
      if (near.distance > apart.distance) continue;
      // Two students clash only when both rules name both of them. For {3, 5, 8} and {5, 8, 9}
      // that is the single pair 5 and 8.
      for (std::size_t x = 0; x < second.students.size(); ++x) {
        for (std::size_t y = x + 1; y < second.students.size(); ++y) {
          const long long a = second.students[x], b = second.students[y];
          if (a == b || !inClass(a, folder) || !inClass(b, folder)) continue;
          if (std::count(first.students.begin(), first.students.end(), a) &&
              std::count(first.students.begin(), first.students.end(), b)) {
            problems.push_back(
                problemAt(second.line, ProblemKind::ApartAndNear, a, b, 0, first.line));
          }
        }
      }
    }
  }
}

// A rule that the given seats alone already break.
void checkAgainstGivenSeats(const SeatRules& rules, const RulesClass& folder, const Seating& given,
                            std::vector<RuleProblem>& problems) {
  // The judge's rule numbers are used as indexes into rules.rules, so it must be built from the
  // same, unchanged list.
  RuleJudge judge(rules, folder.room, folder.last, folder.students);
  for (int i = 0; i < judge.ruleCount(); ++i) {
    const SeatRule& rule = rules.rules[i];
    if (rule.kind == RuleKind::Assigned || judge.keeps(i, given)) continue;
    // Name the student whose seat, added to those of lower numbers, breaks the rule.
    long long student = 0;
    Seating some;
    some.fill(-1);
    // Seats are added in order of attendance number until the rule first fails. If the seats of 4
    // and 9 break it only together, 9 is the one named.
    for (int k = 1; k <= kRuleMaxStudents && student == 0; ++k) {
      some[k] = given[k];
      if (!judge.keeps(i, some)) student = k;
    }
    // The problem stands at the seat rule that gives that student's seat.
    int line = rule.line;
    for (const SeatRule& seatRule : rules.rules) {
      if (seatRule.kind == RuleKind::Assigned && seatRule.students.front() == student) {
        line = seatRule.line;
      }
    }
    problems.push_back(problemAt(line, ProblemKind::SeatBreaksRule, student, 0, 0, rule.line));
  }
}

// The patterns and the groups that the class's boys and girls cannot keep in this room,
// judged by counts alone (the front-seat lottery and given seats are not counted in).
void checkBoysAndGirls(const SeatRules& rules, const RulesClass& folder,
                       std::vector<RuleProblem>& problems) {
  // Students with no recorded sex are kept apart as others: they count towards the group sizes but
  // never against a pattern's limits.
  int boys = 0, girls = 0, others = 0;
  for (int k = 1; k <= folder.studentCount && k <= kRuleMaxStudents; ++k) {
    if (folder.students.vacant[k]) continue;
    const Sex sex = folder.students.sex[k];
    (sex == Sex::Boy ? boys : sex == Sex::Girl ? girls : others)++;
  }
  const int groupsIndex = groupsRuleIndex(rules);
  const SeatGroups groups = groupsIndex < 0
                                ? SeatGroups{}
                                : seatGroups(folder.room, rules.rules[groupsIndex].groupRows,
                                             rules.rules[groupsIndex].groupColumns);
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Pattern || (rule.kind == RuleKind::Groups && rule.mixed)) {
      // With no sex recorded there is nothing to compare, so this one problem replaces the counts
      // for the rule.
      if (boys + girls == 0) {
        RuleProblem problem = problemAt(rule.line, ProblemKind::NoSexes);
        problem.key = rule.kind == RuleKind::Pattern ? "boys_and_girls" : "mixed";
        problems.push_back(problem);
        continue;
      }
    }
    if (rule.kind == RuleKind::Pattern) {
      int mostBoys = 0, mostGirls = 0;
      if (rule.pattern == BoysAndGirls::Columns) {
        // The columns holding an open seat, by the parity of their place from the left.
        std::array<int, 2> seats{};
        int place = -1;
        for (int column = 0; column < kRuleColumns; ++column) {
          int here = 0;
          for (int row = 0; row < kRuleRows; ++row)
            here += folder.room.open[row * kRuleColumns + column];
          if (here == 0) continue;
          seats[++place % 2] += here;
        }
        // The boys may take either set of columns, so both ways round are tried before anything is
        // reported.
        const bool evenForBoys = boys <= seats[0] && girls <= seats[1];
        const bool oddForBoys = boys <= seats[1] && girls <= seats[0];
        if (evenForBoys || oddForBoys) continue;
        // Neither phase holds both: when some phase holds the boys, the girls are told
        // with the seats that phase leaves them; otherwise the boys with the larger part.
        mostBoys = std::max(seats[0], seats[1]);
        // Example with 32 and 24 seats: 30 boys and 26 girls fit neither way round. The boys fit
        // the 32, which leaves 24 for the girls, so the girls are reported as 26 against 24. In
        // each branch the limit chosen is one that the counts really exceed.
        if (boys <= seats[0]) {
          mostGirls = seats[1];
        } else if (boys <= seats[1]) {
          mostGirls = seats[0];
        } else {
          mostGirls = mostBoys;
        }
      } else {
        // The full mask asks about the whole room. Each sex is held against this limit separately,
        // so passing does not show that both fit together.
        mostBoys = mostGirls = mostOfOneSex(rule.pattern, folder.room, ~std::uint64_t{0});
      }
      RuleProblem problem;
      problem.line = rule.line;
      problem.kind = ProblemKind::PatternTooMany;
      problem.text = patternKey(rule.pattern);
      if (boys > mostBoys) {
        problem.key = "boys", problem.a = boys, problem.b = mostBoys;
        problems.push_back(problem);
      } else if (girls > mostGirls) {
        problem.key = "girls", problem.a = girls, problem.b = mostGirls;
        problems.push_back(problem);
      }
    }
    if (rule.kind == RuleKind::Groups && rule.mixed && groups.count > 0) {
      // The fewest groups that must hold two or more: the rest hold one student each.
      std::vector<int> sizes;
      for (const std::vector<int>& seats : groups.seats)
        sizes.push_back(static_cast<int>(seats.size()));
      std::sort(sizes.rbegin(), sizes.rend());
      const int students = boys + girls + others;
      int fewest = 0, inLargest = 0;
      // Fills the largest groups first and leaves one student in each of the others, until
      // everyone has a seat. With 4 groups of 6 and 10 students, one full group gives 6 + 3 = 9,
      // too few; two give 12 + 2 = 14, so fewest is 2.
      while (fewest < groups.count && inLargest + (groups.count - fewest) < students) {
        inLargest += sizes[fewest++];
      }
      // Each of those groups needs a student from both sides. One with no recorded sex may stand
      // in on either side and is counted in both sums, so the last test makes sure there are two
      // different students for each group.
      if (fewest > boys + others || fewest > girls + others || 2 * fewest > students) {
        problems.push_back(problemAt(rule.line, ProblemKind::GroupsNotMixed, fewest, boys, girls));
      }
    }
    if (rule.kind == RuleKind::Spread) {
      if (groupsIndex < 0) {
        problems.push_back(problemAt(rule.line, ProblemKind::SpreadWithoutGroups));
        continue;
      }
      std::set<long long> students;
      for (long long student : rule.students) {
        // Absent numbers and empty places take no group; checkStudents has already reported them.
        if (inClass(student, folder) && !folder.students.vacant[student]) students.insert(student);
      }
      // Each student to spread needs a group of their own, so 5 students and 4 groups cannot work.
      if (static_cast<int>(students.size()) > groups.count) {
        problems.push_back(problemAt(rule.line, ProblemKind::SpreadTooMany,
                                     static_cast<long long>(students.size()), groups.count));
      }
    }
  }
}

}  // namespace

// The first usable Assigned rule for a student wins, and later ones do not move them. Numbers or
// places out of range are skipped silently, and two students may end up on the same seat;
// reporting that is left to checkGivenSeats.
Seating assignedSeats(const SeatRules& rules) {
  Seating seats;
  seats.fill(-1);
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Assigned) continue;
    const long long student = rule.students.front();
    const int seat = ruleSeatIndex(rule.row, rule.column);
    if (student >= 1 && student <= kRuleMaxStudents && seat >= 0 && seats[student] < 0) {
      seats[student] = seat;
    }
  }
  return seats;
}

std::vector<RuleProblem> checkRules(const SeatRules& rules, const RulesClass& folder) {
  std::vector<RuleProblem> problems;
  for (const SeatRule& rule : rules.rules) {
    checkStudents(rule, folder, problems);
  }
  checkGivenSeats(rules, folder, problems);
  Seating given = assignedSeats(rules);
  for (int k = 1; k <= kRuleMaxStudents; ++k) {
    // assignedSeats does not know the class size. Seats given to numbers beyond it are dropped
    // here, so that a student who does not exist neither takes up room in an area nor breaks
    // another rule.
    if (k > folder.studentCount) given[k] = -1;
  }
  checkAreas(rules, folder, given, problems);
  checkApartAndNear(rules, folder, problems);
  checkAgainstGivenSeats(rules, folder, given, problems);
  checkBoysAndGirls(rules, folder, problems);
  // What makes the rules impossible only shows once they have no problem of their own.
  if (problems.empty()) problems = impossibleRules(rules, folder);
  // The list is in the order of the checks until here. Problems on the same line keep that order.
  sortProblems(problems);
  return problems;
}

}  // namespace mixdesk
