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
  if (!out.problems.empty()) return out;
  bool needsJournal = false;
  for (const SeatRule& rule : out.rules.rules) needsJournal |= rule.kind == RuleKind::Move;
  if (needsJournal) {
    std::string error;
    out.folder.last = readLastSeating(loaded, error);
    if (!error.empty()) {
      RuleProblem problem;
      problem.kind = ProblemKind::JournalUnreadable;
      problem.text = error;
      out.problems.push_back(problem);
      return out;
    }
  }
  out.problems = checkRules(out.rules, out.folder);
  return out;
}

}  // namespace mixdesk
