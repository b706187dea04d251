#include "rules/folder_rules.h"

#include "rules/rules_file.h"

namespace mixdesk {

std::optional<LastSeating> readLastSeating(const LoadedClass& loaded, std::string& error) {
  (void)loaded;
  (void)error;
  return std::nullopt;
}

FolderRules loadFolderRules(const LoadedClass& loaded) {
  FolderRules out;
  std::optional<RulesFile> file = readRulesFile();
  if (!file) return out;
  out.present = true;
  out.rules = std::move(file->rules);
  out.problems = std::move(file->problems);
  out.folder.studentCount = loaded.studentCount;
  out.folder.room.open = loaded.open;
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
    // An unreadable journal is told once, not also as a missing one.
    if (!journalProblems.empty() && problem.kind == ProblemKind::MoveWithoutJournal) continue;
    out.problems.push_back(std::move(problem));
  }
  for (RuleProblem& problem : journalProblems) out.problems.push_back(std::move(problem));
  sortProblems(out.problems);
  return out;
}

}  // namespace mixdesk
