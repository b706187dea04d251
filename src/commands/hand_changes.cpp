/*
 * Turns a request to swap, move or cancel into a plan, and writes a plan to disk as a separate
 * step. Planning picks the seat change, rebuilds its seating with the hand changes already made to
 * it, and tests the new seats against the room and then the folder's rules. A failed test ends the
 * planning with a message in the plan's refusal. Writing does no judging of its own, so callers
 * must see an empty refusal first and hold the folder's lock across both steps, or the plan may
 * rest on a journal that has since grown.
 */
#include "commands/hand_changes.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "flow/program_state.h"
#include "journal/journal.h"
#include "rules/rules_check.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "rules/seat_rules.h"
#include "seatchange/report.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

// A seat is an index from 0 to 55, counted along each row of seven from the front.
constexpr int kSeats = 56;
constexpr int kColumns = 7;
constexpr int kRows = 8;

// Null also for a student who is listed but has no seat in the room, so callers can use the seat
// of a found student without a range check. The pointer leads into record and lives no longer than
// it.
const JournalStudent* studentOf(const JournalRecord& record, int number) {
  for (const JournalStudent& student : record.students) {
    if (student.number == number && student.seat >= 0 && student.seat < kSeats) return &student;
  }
  return nullptr;
}

// Null for a closed seat as well as a free one, so the caller has to ask isClosed first.
const JournalStudent* studentAt(const JournalRecord& record, int seat) {
  for (const JournalStudent& student : record.students) {
    if (student.seat == seat) return &student;
  }
  return nullptr;
}

bool isClosed(const JournalRecord& record, int seat) {
  return std::find(record.closedSeats.begin(), record.closedSeats.end(), seat) !=
         record.closedSeats.end();
}

// Indexed by attendance number, with -1 where no student has that number. Numbers outside 1 to
// kRuleMaxStudents are dropped, since they would index outside the rules' range.
Seating seatingOf(const JournalRecord& record) {
  Seating seating;
  seating.fill(-1);
  for (const JournalStudent& student : record.students) {
    if (student.number >= 1 && student.number <= kRuleMaxStudents) {
      seating[student.number] = student.seat;
    }
  }
  return seating;
}

std::string studentWords(const JournalStudent& student) {
  return formatMessage(tr("student %d (%s)"), student.number, sjisToUtf8(student.fullName).c_str());
}

// The rules of the folder that a changed seating newly breaks, as sentences; none when
// the folder has no rules in force (no file, or a file with problems, which no draw
// takes either).
std::vector<std::string> newlyBrokenRules(const SeatChangeLookup& lookup,
                                          const SeatChangeEntry& entry, const JournalRecord& before,
                                          const JournalRecord& after) {
  const std::optional<RulesFile> file = readRulesFile();
  if (!file || !file->problems.empty() || file->rules.empty()) return {};
  RulesClass folder;
  folder.studentCount = static_cast<int>(before.students.size());
  // The room is taken from the seat change's own record, not from today's layout file.
  for (int seat = 0; seat < kSeats; ++seat) folder.room.open[seat] = !isClosed(before, seat);
  // "move" judges against the seat change in force before this one, with its hand changes.
  if (const SeatChangeEntry* previous = lookup.previous();
      previous != nullptr && previous->line->record) {
    const JournalRecord last = seatingAfterHandChanges(*previous, nullptr, entry.line->lineNumber);
    LastSeating seating;
    seating.date = last.date;
    for (const JournalStudent& student : last.students) {
      const int k = student.number;
      // The next line indexes the class by k - 1, so a number beyond its size must be skipped
      // first.
      if (k < 1 || k > kRuleMaxStudents || k > folder.studentCount) continue;
      // The same number under another name is taken for another person, who gets no last seat from
      // this record.
      if (student.fullName != before.students[static_cast<std::size_t>(k - 1)].fullName) continue;
      if (student.seat >= 0 && student.seat < kSeats) seating.seatOf[k] = student.seat;
    }
    folder.last = seating;
  }
  // If the rules do not pass the check for this class, nothing is judged and the change is not
  // held back.
  if (!checkRules(file->rules, folder).empty()) return {};
  const RuleJudge judge(file->rules, folder.room, folder.last);
  // Rules the seating already broke are left out below: with rules 0 and 2 broken before and 0 and
  // 3 after, rule 3 alone is reported.
  const std::vector<int> was = judge.brokenRules(seatingOf(before));
  std::vector<std::string> broken;
  const NameOf names = [&before](long long number) -> std::string {
    for (const JournalStudent& student : before.students) {
      if (student.number == number) return sjisToUtf8(student.fullName);
    }
    return {};
  };
  for (int rule : judge.brokenRules(seatingOf(after))) {
    if (std::find(was.begin(), was.end(), rule) != was.end()) continue;
    const SeatRule& seatRule = file->rules.rules[static_cast<std::size_t>(rule)];
    broken.push_back(
        formatMessage(tr("%s line %d: %s"), kRulesFileName, seatRule.line,
                      ruleSentence(seatRule, names, folder.last ? folder.last->date : "").c_str()));
  }
  return broken;
}

// The seat change a request names, or the refusal.
const SeatChangeEntry* chosenEntry(const HandChangeRequest& request, SeatChangeLookup& lookup,
                                   std::string& refusal) {
  if (lookup.seatChangeCount() == 0) {
    refusal = tr("the journal ZASEKI.JSONL holds no seat change yet");
    return nullptr;
  }
  // The -1 serves the messages below; the lookup has already made its choice.
  const long n = request.seatChange.value_or(-1);
  const SeatChangeEntry* entry = lookup.entry();
  if (entry == nullptr) {
    if (!request.seatChange) {
      refusal = tr("every seat change of the journal is cancelled");
    } else if (n < 0 && lookup.inForceCount() < lookup.seatChangeCount()) {
      refusal = formatMessage(tr("there is no seat change %ld: the journal holds %ld in force"), n,
                              static_cast<long>(lookup.inForceCount()));
    } else {
      refusal = formatMessage(tr("there is no seat change %ld: the journal holds %ld"), n,
                              static_cast<long>(lookup.seatChangeCount()));
    }
    return nullptr;
  }
  // Comes before the rest because planHandChange reads the record of the returned entry without
  // testing it.
  if (!entry->line->record) {
    refusal = formatMessage(tr("seat change %d (ZASEKI.JSONL line %d) is damaged: %s"),
                            entry->number, entry->line->lineNumber, entry->line->error.c_str());
    return nullptr;
  }
  if (entry->cancelled()) {
    const JournalAmendment& cancellation = entry->cancellationOf();
    refusal = formatMessage(tr("seat change %d was cancelled on %s %s"), entry->number,
                            cancellation.date.c_str(), cancellation.time.c_str());
    return nullptr;
  }
  return entry;
}

}  // namespace

// Seat 46 gives 46 / 7 + 1 = row 7 and 46 % 7 + 1 = column 5.
std::string seatWords(int seat) {
  return formatMessage(tr("row %d, column %d"), seat / kColumns + 1, seat % kColumns + 1);
}

HandChangePlan planHandChange(const HandChangeRequest& request, SeatChangeLookup& lookup,
                              const std::string& date, const std::string& time) {
  HandChangePlan plan;
  const SeatChangeEntry* entry = chosenEntry(request, lookup, plan.refusal);
  if (entry == nullptr) return plan;
  plan.seatChangeNumber = entry->number;
  JournalAmendment& amendment = plan.amendment;
  amendment.seatChange = entry->number;
  // The date and time back up the number: printHistory sets aside a hand change whose three do not
  // match the seat change it names.
  amendment.seatChangeDate = entry->line->record->date;
  amendment.seatChangeTime = entry->line->record->time;
  amendment.date = date;
  amendment.time = time;
  amendment.reason = request.reason;
  // A cancellation needs neither students nor rules, and leaves plan.after empty.
  if (request.kind == HandChangeRequest::Kind::Void) {
    amendment.kind = JournalAmendment::Kind::Void;
    return plan;
  }
  amendment.kind = JournalAmendment::Kind::Moves;
  // Starts from the latest seating, not the draw's: a student moved to seat 46 and then swapped is
  // recorded as leaving 46.
  const JournalRecord before = seatingAfterHandChanges(*entry);
  const std::size_t classSize = before.students.size();
  const JournalStudent* first = studentOf(before, request.student);
  if (first == nullptr) {
    plan.refusal =
        formatMessage(tr("student %d is not in the class of seat change %d (%ld students)"),
                      request.student, entry->number, static_cast<long>(classSize));
    return plan;
  }
  if (request.kind == HandChangeRequest::Kind::Swap) {
    const JournalStudent* second = studentOf(before, request.other);
    if (second == nullptr) {
      plan.refusal =
          formatMessage(tr("student %d is not in the class of seat change %d (%ld students)"),
                        request.other, entry->number, static_cast<long>(classSize));
      return plan;
    }
    // Both pointers lead into before.students, so equal addresses mean the same student.
    if (second == first) {
      plan.refusal =
          formatMessage(tr("student %d cannot swap seats with themselves"), first->number);
      return plan;
    }
    amendment.moves.push_back({first->number, first->fullName, first->seat, second->seat});
    amendment.moves.push_back({second->number, second->fullName, second->seat, first->seat});
  } else {
    // Must precede the index: row 1, column 9 would come out as seat 8, which is row 2, column 2.
    if (request.row < 1 || request.row > kRows || request.column < 1 || request.column > kColumns) {
      plan.refusal = formatMessage(
          tr("there is no seat at row %d, column %d: rows go from 1 to 8 (from the front), "
             "columns from 1 to 7 (from the students' left)"),
          request.row, request.column);
      return plan;
    }
    const int seat = (request.row - 1) * kColumns + (request.column - 1);
    if (isClosed(before, seat)) {
      plan.refusal = formatMessage(tr("the seat at %s is closed in the layout of seat change %d"),
                                   seatWords(seat).c_str(), entry->number);
      return plan;
    }
    if (const JournalStudent* there = studentAt(before, seat); there != nullptr) {
      plan.refusal = there == first
                         ? formatMessage(tr("%s already sits at %s"), studentWords(*first).c_str(),
                                         seatWords(seat).c_str())
                         : formatMessage(tr("the seat at %s is taken by %s (seat swap swaps two "
                                            "students)"),
                                         seatWords(seat).c_str(), studentWords(*there).c_str());
      return plan;
    }
    amendment.moves.push_back({first->number, first->fullName, first->seat, seat});
  }
  // The seating after it: the entry's hand changes and this one.
  SeatChangeEntry withThis = *entry;
  JournalLine thisLine;
  // After every line of the journal.
  thisLine.lineNumber = std::numeric_limits<int>::max();
  thisLine.kind = kMovesKind;
  thisLine.amendment = amendment;
  withThis.handChanges.push_back(&thisLine);
  // Gets the new seating from the same function that history uses, so the report and the later
  // charts agree.
  plan.after = seatingAfterHandChanges(withThis);
  plan.brokenRules = newlyBrokenRules(lookup, *entry, before, plan.after);
  if (!plan.brokenRules.empty()) {
    // A refused plan still carries its moves, the seating and the broken rules; the refusal text
    // is what tells it apart.
    if (!request.force) {
      plan.refusal = std::string(tr("it breaks the rules in force:"));
      for (const std::string& rule : plan.brokenRules) plan.refusal += "\n  " + rule;
      plan.refusal +=
          std::string("\n") + tr("(--force makes the change all the same and records it)");
      return plan;
    }
    amendment.brokenRules = plan.brokenRules;
  }
  return plan;
}

// The report goes first: if appending it throws, the journal gets no line for a change whose
// report is lacking. A cancellation goes straight to the journal.
void writeHandChange(const HandChangePlan& plan) {
  if (plan.amendment.kind == JournalAmendment::Kind::Moves) {
    auto state = std::make_unique<ProgramState>();
    for (int seat = 0; seat < kSeats; ++seat) state->seatLabel[seat] = plan.after.labels[seat];
    appendReport(*state, plan.amendment.date, plan.amendment.time);
  }
  appendJournalText(amendmentTextOf(plan.amendment));
}

}  // namespace mixdesk
