#include "rules/seat_rules.h"

#include <algorithm>
#include <cstdlib>

namespace mixdesk {

int ruleSeatIndex(long long row, long long column) {
  if (row < 1 || row > kRuleRows || column < 1 || column > kRuleColumns) return -1;
  return static_cast<int>((row - 1) * kRuleColumns + (column - 1));
}

int seatDistance(int a, int b) {
  return std::max(std::abs(a / kRuleColumns - b / kRuleColumns),
                  std::abs(a % kRuleColumns - b % kRuleColumns));
}

bool sideBySide(int a, int b) {
  return a / kRuleColumns == b / kRuleColumns && std::abs(a % kRuleColumns - b % kRuleColumns) == 1;
}

std::vector<int> RuleRoom::usedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < kRuleRows; ++row) {
    for (int column = 0; column < kRuleColumns; ++column) {
      if (open[row * kRuleColumns + column]) {
        rows.push_back(row);
        break;
      }
    }
  }
  return rows;
}

namespace {

// The seats of the first (front) or last (back) r seat rows that hold open seats.
std::array<bool, kRuleSeats> areaSeats(const RuleRoom& room, bool front, long long r) {
  std::vector<int> rows = room.usedRows();
  if (!front) std::reverse(rows.begin(), rows.end());
  std::array<bool, kRuleSeats> seats{};
  for (std::size_t i = 0; i < rows.size() && static_cast<long long>(i) < r; ++i) {
    for (int column = 0; column < kRuleColumns; ++column) {
      seats[rows[i] * kRuleColumns + column] = true;
    }
  }
  return seats;
}

int seatOf(const Seating& seating, long long student) {
  return student >= 1 && student <= kRuleMaxStudents ? seating[student] : -1;
}

}  // namespace

RuleJudge::RuleJudge(const SeatRules& rules, const RuleRoom& room, std::optional<LastSeating> last)
    : rules_(rules.rules), last_(std::move(last)) {
  allowed_.resize(rules_.size());
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const SeatRule& rule = rules_[i];
    if (rule.kind == RuleKind::Front || rule.kind == RuleKind::Back) {
      allowed_[i] = areaSeats(room, rule.kind == RuleKind::Front, rule.rows);
    }
    if (rule.kind == RuleKind::Assigned) {
      const long long student = rule.students.front();
      if (student >= 1 && student <= kRuleMaxStudents) fixed_[student] = true;
    }
  }
  if (last_) {
    for (int a = 1; a <= kRuleMaxStudents; ++a) {
      for (int b = a + 1; b <= kRuleMaxStudents; ++b) {
        int sa = last_->seatOf[a], sb = last_->seatOf[b];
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
          if (rule.kind == RuleKind::Apart ? distance <= rule.distance : distance > rule.distance) {
            return false;
          }
        }
      }
      return true;
    case RuleKind::Move:
      if (!last_) return true;
      // A student whose seat is fixed stays out of it: the same seat again is no break,
      // nor is a neighbour again who is fixed as well.
      for (int k = 1; k <= kRuleMaxStudents; ++k) {
        if (!fixed_[k] && seating[k] >= 0 && seating[k] == last_->seatOf[k]) return false;
      }
      if (rule.neighbours) {
        for (auto [a, b] : lastNeighbours_) {
          if (fixed_[a] && fixed_[b]) continue;
          if (seating[a] >= 0 && seating[b] >= 0 && sideBySide(seating[a], seating[b])) {
            return false;
          }
        }
      }
      return true;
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

bool RuleJudge::keepsAll(const Seating& seating) const {
  for (int i = 0; i < ruleCount(); ++i) {
    if (!keeps(i, seating)) return false;
  }
  return true;
}

}  // namespace mixdesk
