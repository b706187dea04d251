#include "rules/rules_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "rules/rules_feasibility.h"

namespace mixdesk {

namespace {

bool inClass(long long student, const RulesClass& folder) {
  return student >= 1 && student <= folder.studentCount;
}

RuleProblem makeProblem(int line, ProblemKind kind, long long a = 0, long long b = 0,
                        int otherLine = 0) {
  RuleProblem problem;
  problem.line = line;
  problem.kind = kind;
  problem.a = a;
  problem.b = b;
  problem.otherLine = otherLine;
  return problem;
}

// The seats of a front or back rule that are open.
std::vector<int> areaOpenSeats(const SeatRule& rule, const RulesClass& folder) {
  SeatRules one;
  one.rules.push_back(rule);
  RuleJudge judge(one, folder.room, std::nullopt);
  std::vector<int> seats;
  Seating seating;
  seating.fill(-1);
  const long long student = rule.students.front();
  const int slot = student >= 1 && student <= kRuleMaxStudents ? static_cast<int>(student) : 1;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (!folder.room.open[seat]) continue;
    seating[slot] = seat;
    if (judge.keeps(0, seating)) seats.push_back(seat);
  }
  return seats;
}

void checkStudents(const SeatRule& rule, const RulesClass& folder,
                   std::vector<RuleProblem>& problems) {
  std::set<long long> seen;
  for (std::size_t i = 0; i < rule.students.size(); ++i) {
    const long long student = rule.students[i];
    const int line = i < rule.studentLines.size() ? rule.studentLines[i] : rule.line;
    if (!inClass(student, folder)) {
      problems.push_back(makeProblem(line, ProblemKind::NotInClass, student, folder.studentCount));
    } else if (!seen.insert(student).second) {
      problems.push_back(makeProblem(line, ProblemKind::StudentRepeated, student));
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
    if (seat < 0) continue;
    const int line = rule.seatLine > 0 ? rule.seatLine : rule.line;
    if (!folder.room.open[seat]) {
      problems.push_back(makeProblem(line, ProblemKind::SeatClosed, rule.row, rule.column));
    }
    if (auto [it, added] = seatLine.emplace(seat, rule.line); !added) {
      problems.push_back(
          makeProblem(line, ProblemKind::SeatTaken, rule.row, rule.column, it->second));
    }
    const long long student = rule.students.front();
    if (auto [it, added] = studentLine.emplace(student, rule.line); !added) {
      problems.push_back(
          makeProblem(rule.line, ProblemKind::StudentSeatedTwice, student, 0, it->second));
    }
  }
}

void checkAreas(const SeatRules& rules, const RulesClass& folder, const Seating& given,
                std::vector<RuleProblem>& problems) {
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Front && rule.kind != RuleKind::Back) continue;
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
    if (free < static_cast<int>(students.size())) {
      RuleProblem problem = makeProblem(rule.line, ProblemKind::AreaTooSmall, rule.rows,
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
              makeProblem(second.line, ProblemKind::FrontAndBack, student, 0, first.line));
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
        problems.push_back(makeProblem(first.line, ProblemKind::NearTooMany,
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
      if (near.distance > apart.distance) continue;
      for (std::size_t x = 0; x < second.students.size(); ++x) {
        for (std::size_t y = x + 1; y < second.students.size(); ++y) {
          const long long a = second.students[x], b = second.students[y];
          if (a == b || !inClass(a, folder) || !inClass(b, folder)) continue;
          if (std::count(first.students.begin(), first.students.end(), a) &&
              std::count(first.students.begin(), first.students.end(), b)) {
            problems.push_back(
                makeProblem(second.line, ProblemKind::ApartAndNear, a, b, first.line));
          }
        }
      }
    }
  }
}

// A rule that the given seats alone already break.
void checkAgainstGivenSeats(const SeatRules& rules, const RulesClass& folder, const Seating& given,
                            std::vector<RuleProblem>& problems) {
  RuleJudge judge(rules, folder.room, folder.last);
  for (int i = 0; i < judge.ruleCount(); ++i) {
    const SeatRule& rule = rules.rules[i];
    if (rule.kind == RuleKind::Assigned || judge.keeps(i, given)) continue;
    // Name the student whose seat, added to those of lower numbers, breaks the rule.
    long long student = 0;
    Seating some;
    some.fill(-1);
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
    problems.push_back(makeProblem(line, ProblemKind::SeatBreaksRule, student, 0, rule.line));
  }
}

}  // namespace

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
    if (rule.kind == RuleKind::Move && !folder.last) {
      problems.push_back(makeProblem(rule.line, ProblemKind::MoveWithoutJournal));
    }
  }
  checkGivenSeats(rules, folder, problems);
  Seating given = assignedSeats(rules);
  for (int k = 1; k <= kRuleMaxStudents; ++k) {
    if (k > folder.studentCount) given[k] = -1;
  }
  checkAreas(rules, folder, given, problems);
  checkApartAndNear(rules, folder, problems);
  checkAgainstGivenSeats(rules, folder, given, problems);
  // What makes the rules impossible only shows once they have no problem of their own.
  if (problems.empty()) problems = impossibleRules(rules, folder);
  sortProblems(problems);
  return problems;
}

}  // namespace mixdesk
