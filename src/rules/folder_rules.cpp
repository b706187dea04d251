#include "rules/folder_rules.h"

#include <memory>
#include <system_error>

#include "cli/i18n.h"
#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "roster/class_details.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "services/sjis.h"

namespace mixdesk {

std::optional<LastSeating> readLastSeating(const LoadedClass& loaded, std::string& error) {
  std::vector<JournalLine> lines;
  try {
    lines = readJournal(kJournalFileName);
  } catch (const std::system_error& failure) {
    if (failure.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    error = tr(failure.code().message().c_str());
    return std::nullopt;
  }
  // The last seat change is the last one not cancelled, with its hand changes: where the
  // students sat. When it is damaged, which seats it gave is not known, and an earlier
  // line is not the last seat change.
  const JournalBook book(lines);
  const SeatChangeEntry* entry = book.lastInForceBefore(0);
  if (entry == nullptr) return std::nullopt;
  const JournalLine& line = *entry->line;
  if (!line.record) {
    error = fillText(tr("line {1} is damaged: {2}"), {std::to_string(line.lineNumber), line.error});
    return std::nullopt;
  }
  const JournalRecord seating = seatingAfterHandChanges(*entry);
  LastSeating last;
  last.date = line.record->date;
  for (const JournalStudent& student : seating.students) {
    const int k = student.number;
    if (k < 1 || k > loaded.studentCount || k > kRuleMaxStudents) continue;
    if (student.fullName != loaded.fullNames[k - 1]) continue;  // not the same student
    if (student.seat >= 0 && student.seat < kRuleSeats) last.seatOf[k] = student.seat;
  }
  return last;
}

RuleStudents readRuleStudents(const LoadedClass& loaded) {
  RuleStudents students;
  ClassDetails details;
  try {
    std::optional<std::string> text = readDetailsText();
    if (!text) return students;
    details = parseDetails(*text);
  } catch (const std::system_error&) {
    return students;
  }
  auto roster = std::make_unique<ProgramState>();
  roster->studentCount = static_cast<float>(loaded.studentCount);
  for (int k = 1; k <= loaded.studentCount && k <= kRuleMaxStudents; ++k) {
    roster->fullName[k] = loaded.fullNames[k - 1];
  }
  const AppliedDetails applied = applyDetails(details, *roster);
  for (int k = 1; k <= kRuleMaxStudents; ++k) {
    students.sex[k] = applied.sex[k];
    students.vacant[k] = applied.vacant[k];
  }
  return students;
}

FolderRules loadFolderRules(const LoadedClass& loaded) {
  return checkFolderRules(loaded, readRulesFile());
}

FolderRules checkFolderRules(const LoadedClass& loaded, std::optional<RulesFile> file) {
  FolderRules out;
  if (!file) return out;
  out.present = true;
  out.rules = std::move(file->rules);
  out.problems = std::move(file->problems);
  out.folder.studentCount = loaded.studentCount;
  out.folder.room.open = loaded.open;
  out.folder.students = loaded.students;
  // The rules read are checked also when others had problems, so that all are told.
  int moveLine = 0;
  for (const SeatRule& rule : out.rules.rules) {
    if (rule.kind == RuleKind::Move) moveLine = rule.line;
  }
  std::vector<RuleProblem> journalProblems;
  if (moveLine > 0) {
    std::string error;
    out.folder.last = readLastSeating(loaded, error);
    if (!error.empty()) {
      RuleProblem problem;
      problem.line = moveLine;
      problem.kind = ProblemKind::JournalUnreadable;
      problem.text = error;
      journalProblems.push_back(problem);
    }
  }
  for (RuleProblem& problem : checkRules(out.rules, out.folder)) {
    out.problems.push_back(std::move(problem));
  }
  // Before the class's first seat change there is nothing to move from: any seat keeps
  // move then, which the teacher is told.
  if (moveLine > 0 && !out.folder.last && journalProblems.empty()) {
    RuleProblem note;
    note.line = moveLine;
    note.kind = ProblemKind::MoveWithoutJournal;
    out.notes.push_back(std::move(note));
  }
  for (RuleProblem& problem : journalProblems) out.problems.push_back(std::move(problem));
  sortProblems(out.problems);
  return out;
}

}  // namespace mixdesk
