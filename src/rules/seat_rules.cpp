/*
 * Judges a seating against the seating rules one rule at a time, working on seat indexes counted
 * row by row from the front. The RuleJudge constructor works out once what depends on the rules,
 * the room and the last seating: the seats of front and back rules, the pattern's seat pairs, the
 * groups and last time's neighbours. keeps then reads these tables, and brokenRules and keepsAll
 * run it over the rules. The tables are not refreshed, so a changed rule list or room needs a new
 * judge. A student at -1 is not seated and is passed over.
 */
#include "rules/seat_rules.h"

#include <algorithm>
#include <cstdlib>

namespace mixdesk {

// Row 3, column 4 gives (3 - 1) * 7 + 3 = 17. The range is checked while the numbers are still
// long long, so a huge number from the file ends as -1 and cannot wrap into a valid index in the
// cast.
int ruleSeatIndex(long long row, long long column) {
  if (row < 1 || row > kRuleRows || column < 1 || column > kRuleColumns) return -1;
  return static_cast<int>((row - 1) * kRuleColumns + (column - 1));
}

// A diagonal step counts as 1: seat 17 (row 2, column 3) and seat 4 (row 0, column 4) are max(2,
// 1) = 2 apart. Both must be real seats, as -1 would give a meaningless distance.
int seatDistance(int a, int b) {
  return std::max(std::abs(a / kRuleColumns - b / kRuleColumns),
                  std::abs(a % kRuleColumns - b % kRuleColumns));
}

// The row test is needed because indexes run on from one row to the next: 6 and 7 differ by one,
// yet 6 ends row 0 and 7 starts row 1.
bool sideBySide(int a, int b) {
  return a / kRuleColumns == b / kRuleColumns && std::abs(a % kRuleColumns - b % kRuleColumns) == 1;
}

std::vector<int> RuleRoom::usedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < kRuleRows; ++row) {
    for (int column = 0; column < kRuleColumns; ++column) {
      if (open[row * kRuleColumns + column]) {
        rows.push_back(row);
        // Without the break a row would be listed once for each of its open seats.
        break;
      }
    }
  }
  return rows;
}

namespace {

// The seats of the first (front) or last (back) r seat rows that hold open seats.
std::array<bool, kRuleSeats> areaSeats(const RuleRoom& room, bool front, long long r) {
  // Rows are counted among those in use: with rows 1 to 5 in use, the front 1 is row 1 and the
  // back 2 are rows 5 and 4. An r beyond the rows in use takes them all, and 0 or less takes none.
  std::vector<int> rows = room.usedRows();
  if (!front) std::reverse(rows.begin(), rows.end());
  std::array<bool, kRuleSeats> seats{};
  for (std::size_t i = 0; i < rows.size() && static_cast<long long>(i) < r; ++i) {
    for (int column = 0; column < kRuleColumns; ++column) {
      // The whole row is marked, closed seats included, so true says that the row belongs to the
      // area, not that somebody can sit there.
      seats[rows[i] * kRuleColumns + column] = true;
    }
  }
  return seats;
}

// Numbers come as the file gives them; one outside 1..60 counts as not seated instead of reading
// past the array.
int seatOf(const Seating& seating, long long student) {
  return student >= 1 && student <= kRuleMaxStudents ? seating[student] : -1;
}

// The columns (0..6) holding an open seat, left to right.
std::vector<int> usedColumns(const RuleRoom& room) {
  std::vector<int> columns;
  for (int column = 0; column < kRuleColumns; ++column) {
    for (int row = 0; row < kRuleRows; ++row) {
      if (room.open[row * kRuleColumns + column]) {
        columns.push_back(column);
        break;
      }
    }
  }
  return columns;
}

Sex sexOf(const RuleStudents& students, int k) {
  return k >= 1 && k <= kRuleMaxStudents ? students.sex[k] : Sex::None;
}

}  // namespace

int deskPartner(const RuleRoom& room, int seat) {
  if (seat < 0 || seat >= kRuleSeats || !room.open[seat]) return -1;
  const std::vector<int> columns = usedColumns(room);
  const int column = seat % kRuleColumns;
  // Only an open seat gets this far, so its column is in the list and the search succeeds.
  const auto at = std::find(columns.begin(), columns.end(), column);
  const std::size_t place = static_cast<std::size_t>(at - columns.begin());
  // Places pair up as 0-1, 2-3, 4-5. With column 3 closed, column 4 has place 3 and pairs with
  // place 2, which is column 2: seat 11 gets partner 11 - 4 + 2 = 9, across the gap.
  const std::size_t other = place % 2 == 0 ? place + 1 : place - 1;
  if (other >= columns.size()) return -1;
  const int partner = seat - column + columns[other];
  return room.open[partner] ? partner : -1;
}

SeatGroups seatGroups(const RuleRoom& room, long long rows, long long columns) {
  SeatGroups groups;
  if (rows < 1 || columns < 1) return groups;
  const std::vector<int> usedR = room.usedRows();
  const std::vector<int> usedC = usedColumns(room);
  // Rounded up, so that leftover rows make a smaller last block: 5 rows in blocks of 2 give (5 +
  // 1) / 2 = 3. A room without open seats gives no blocks.
  const int blockRows = static_cast<int>((usedR.size() + rows - 1) / rows);
  const int blockColumns = static_cast<int>((usedC.size() + columns - 1) / columns);
  for (int br = 0; br < blockRows; ++br) {
    for (int bc = 0; bc < blockColumns; ++bc) {
      std::vector<int> seats;
      for (std::size_t i = br * rows;
           i < usedR.size() && i < static_cast<std::size_t>((br + 1) * rows); ++i) {
        for (std::size_t j = bc * columns;
             j < usedC.size() && j < static_cast<std::size_t>((bc + 1) * columns); ++j) {
          const int seat = usedR[i] * kRuleColumns + usedC[j];
          if (room.open[seat]) seats.push_back(seat);
        }
      }
      // Skipping before the count goes up keeps the group numbers free of gaps, so seats[g - 1]
      // and groupOf agree.
      if (seats.empty()) continue;
      std::sort(seats.begin(), seats.end());
      ++groups.count;
      for (int seat : seats) groups.groupOf[seat] = groups.count;
      groups.seats.push_back(std::move(seats));
    }
  }
  return groups;
}

std::vector<std::pair<int, int>> patternSeatPairs(BoysAndGirls pattern, const RuleRoom& room) {
  std::vector<std::pair<int, int>> pairs;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (!room.open[seat]) continue;
    const int row = seat / kRuleColumns, column = seat % kRuleColumns;
    switch (pattern) {
      case BoysAndGirls::Alternate:
      case BoysAndGirls::Checkerboard:
        // Only the seats to the right and behind are looked at, so a pair is added once, lower
        // seat first. The seats must touch in the grid: a closed seat between two others leaves
        // them untied.
        if (column + 1 < kRuleColumns && room.open[seat + 1]) pairs.emplace_back(seat, seat + 1);
        if (pattern == BoysAndGirls::Checkerboard && row + 1 < kRuleRows &&
            room.open[seat + kRuleColumns]) {
          pairs.emplace_back(seat, seat + kRuleColumns);
        }
        break;
      case BoysAndGirls::Pairs:
        // Both seats of a desk find each other; the comparison keeps one of the two finds and also
        // drops -1.
        if (const int partner = deskPartner(room, seat); partner > seat) {
          pairs.emplace_back(seat, partner);
        }
        break;
      case BoysAndGirls::Columns:
        break;
    }
  }
  return pairs;
}

int groupsRuleIndex(const SeatRules& rules) {
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    if (rules.rules[i].kind == RuleKind::Groups) return static_cast<int>(i);
  }
  return -1;
}

RuleJudge::RuleJudge(const SeatRules& rules, const RuleRoom& room, std::optional<LastSeating> last,
                     const RuleStudents& students)
    : rules_(rules.rules), last_(std::move(last)), students_(students), room_(room) {
  // A column without open seats keeps -1. Columns goes by place and not by column number, so a
  // closed column does not upset the alternation.
  columnPlace_.fill(-1);
  const std::vector<int> columns = usedColumns(room);
  for (std::size_t place = 0; place < columns.size(); ++place) {
    for (int row = 0; row < kRuleRows; ++row) {
      columnPlace_[row * kRuleColumns + columns[place]] = static_cast<int>(place);
    }
  }
  if (const int index = groupsRuleIndex(rules); index >= 0) {
    groups_ = seatGroups(room, rules.rules[index].groupRows, rules.rules[index].groupColumns);
  }
  // One entry for each rule, so that a rule's own index finds its seats; the entries of other
  // kinds stay all false and are not read.
  allowed_.resize(rules_.size());
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const SeatRule& rule = rules_[i];
    if (rule.kind == RuleKind::Front || rule.kind == RuleKind::Back) {
      allowed_[i] = areaSeats(room, rule.kind == RuleKind::Front, rule.rows);
    }
    if (rule.kind == RuleKind::Pattern) patternPairs_ = patternSeatPairs(rule.pattern, room);
  }
  if (last_) {
    for (int a = 1; a <= kRuleMaxStudents; ++a) {
      for (int b = a + 1; b <= kRuleMaxStudents; ++b) {
        int sa = last_->seatOf[a], sb = last_->seatOf[b];
        // The -1 tests must come first: -1 / 7 is 0 and -1 % 7 is -1, so sideBySide would take -1
        // for the left neighbour of seat 0.
        if (sa >= 0 && sb >= 0 && sideBySide(sa, sb)) lastNeighbours_.emplace_back(a, b);
      }
    }
  }
}

bool RuleJudge::keeps(int index, const Seating& seating) const {
  const SeatRule& rule = rules_[index];
  switch (rule.kind) {
    case RuleKind::Assigned: {
      int seat = seatOf(seating, rule.students.front());
      // A row or column outside the grid gives -1, which no seat equals, so the rule breaks once
      // the student is seated.
      return seat < 0 || seat == ruleSeatIndex(rule.row, rule.column);
    }
    case RuleKind::Front:
    case RuleKind::Back:
      for (long long student : rule.students) {
        int seat = seatOf(seating, student);
        if (seat >= 0 && !allowed_[index][seat]) return false;
      }
      return true;
    case RuleKind::Apart:
    case RuleKind::Near:
      for (std::size_t i = 0; i < rule.students.size(); ++i) {
        int a = seatOf(seating, rule.students[i]);
        if (a < 0) continue;
        for (std::size_t j = i + 1; j < rule.students.size(); ++j) {
          int b = seatOf(seating, rule.students[j]);
          if (b < 0) continue;
          int distance = seatDistance(a, b);
          // Apart with distance 2 breaks at 2 and holds at 3; Near with 2 holds at 2 and breaks at
          // 3. All seated students of the list are compared two by two, so a chain of close
          // neighbours is not enough for Near.
          if (rule.kind == RuleKind::Apart ? distance <= rule.distance : distance > rule.distance) {
            return false;
          }
        }
      }
      return true;
    case RuleKind::Move:
      if (!last_) return true;
      for (int k = 1; k <= kRuleMaxStudents; ++k) {
        // A student without a seat both now and last time has -1 twice, which must not count as a
        // kept seat.
        if (seating[k] >= 0 && seating[k] == last_->seatOf[k]) return false;
      }
      if (rule.neighbours) {
        for (auto [a, b] : lastNeighbours_) {
          if (seating[a] >= 0 && seating[b] >= 0 && sideBySide(seating[a], seating[b])) {
            return false;
          }
        }
      }
      return true;
    case RuleKind::Pattern: {
      std::array<Sex, kRuleSeats> sexAt{};
      for (int k = 1; k <= kRuleMaxStudents; ++k) {
        if (seating[k] >= 0 && seating[k] < kRuleSeats) sexAt[seating[k]] = sexOf(students_, k);
      }
      if (rule.pattern != BoysAndGirls::Columns) {
        for (auto [a, b] : patternPairs_) {
          if (sexAt[a] != Sex::None && sexAt[a] == sexAt[b]) return false;
        }
        return true;
      }
      // One phase for the whole room: the boys' columns are those of one parity of place.
      int boysParity = -1;
      for (int seat = 0; seat < kRuleSeats; ++seat) {
        if (sexAt[seat] == Sex::None || columnPlace_[seat] < 0) continue;
        // A boy at place 2 gives parity 0 and a girl at place 3 gives (3 + 1) % 2 = 0, so they
        // agree; a boy at place 3 gives 1 and breaks the rule. The first student with a recorded
        // sex sets the parity, so either way round is accepted.
        const int parity = (columnPlace_[seat] + (sexAt[seat] == Sex::Boy ? 0 : 1)) % 2;
        if (boysParity < 0) boysParity = parity;
        if (parity != boysParity) return false;
      }
      return true;
    }
    case RuleKind::Groups: {
      if (!rule.mixed) return true;
      std::vector<int> boys(groups_.count + 1, 0), girls(groups_.count + 1, 0),
          others(groups_.count + 1, 0);
      for (int k = 1; k <= kRuleMaxStudents; ++k) {
        const int seat = seating[k];
        if (seat < 0 || seat >= kRuleSeats || groups_.groupOf[seat] == 0) continue;
        const int g = groups_.groupOf[seat];
        const Sex sex = sexOf(students_, k);
        (sex == Sex::Boy ? boys : sex == Sex::Girl ? girls : others)[g]++;
      }
      // A group of one student, or with a student of no recorded sex, fits.
      for (int g = 1; g <= groups_.count; ++g) {
        // The counts cover the students seated so far: two boys alone in a group break the rule
        // until a girl joins them, so the answer is final only for a full seating.
        if (others[g] == 0 && boys[g] + girls[g] >= 2 && (boys[g] == 0 || girls[g] == 0)) {
          return false;
        }
      }
      return true;
    }
    case RuleKind::Spread: {
      // Without a groups rule the count is 0 and every seat is in group 0, so nothing breaks here.
      std::vector<bool> used(groups_.count + 1, false);
      for (long long student : rule.students) {
        const int seat = seatOf(seating, student);
        if (seat < 0 || seat >= kRuleSeats) continue;
        const int g = groups_.groupOf[seat];
        if (g == 0) continue;
        if (used[g]) return false;
        used[g] = true;
      }
      return true;
    }
  }
  return true;
}

std::vector<int> RuleJudge::brokenRules(const Seating& seating) const {
  std::vector<int> broken;
  for (int i = 0; i < ruleCount(); ++i) {
    if (!keeps(i, seating)) broken.push_back(i);
  }
  return broken;
}

// Stops at the first broken rule, where brokenRules goes on to collect them all.
bool RuleJudge::keepsAll(const Seating& seating) const {
  for (int i = 0; i < ruleCount(); ++i) {
    if (!keeps(i, seating)) return false;
  }
  return true;
}

}  // namespace mixdesk
