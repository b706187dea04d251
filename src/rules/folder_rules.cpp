/*
 * Gathers what a seat change must know about a class's rules into one FolderRules.
 * checkFolderRules takes over the rules read and their problems, copies the class, asks for the
 * last seating if a rule needs it, and adds what checkRules finds. It takes the sexes and vacant
 * numbers from LoadedClass::students and does not read them itself, so the caller must have filled
 * that field; readRuleStudents computes its value.
 */
#include "rules/folder_rules.h"

#include <memory>
#include <system_error>

#include "cli/i18n.h"
#include "roster/class_details.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "services/sjis.h"

namespace mixdesk {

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
  // applyDetails works on a ProgramState, so one is built with just the count and the names. The
  // index shifts by one: fullNames[0] goes to fullName[1].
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

FolderRules loadFolderRules(const LoadedClass& loaded, const LastSeatingReader& readLastSeating) {
  return checkFolderRules(loaded, readRulesFile(), readLastSeating);
}

FolderRules checkFolderRules(const LoadedClass& loaded, std::optional<RulesFile> file,
                             const LastSeatingReader& readLastSeating) {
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
  // Whatever concerns the journal is reported at the line of the last move rule; 0 means that no
  // rule moves the students.
  for (const SeatRule& rule : out.rules.rules) {
    if (rule.kind == RuleKind::Move) moveLine = rule.line;
  }
  std::vector<RuleProblem> journalProblems;
  // The last seating must be in place before checkRules runs, as it is part of the folder handed
  // over there.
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
