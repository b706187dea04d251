/*
 * Checks the seating rules of the class in the current directory, or prints them as sentences.
 * Both ways start with loadClass, which reads layout and roster into a fresh ProgramState and
 * derives the LoadedClass that loadFolderRules needs to judge the rules file. The FolderRules that
 * comes back carries the parsed rules, their problems and notes, and the folder data that tooTight
 * and the sentences draw on. Findings of the check are its result and go to standard output, while
 * reasons for giving up go through printCommandError.
 */
#include "commands/rules_command.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/terminal_text.h"
#include "flow/program_state.h"
#include "layout/layout_file.h"
#include "layout/seat_grid.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "rules/folder_rules.h"
#include "rules/rules_feasibility.h"
#include "rules/rules_text.h"
#include "seatchange/rules_in_force.h"
#include "services/fatal.h"
#include "services/number_form.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "rules";

// The layout and the class of the current directory, or false after saying why not.
bool loadClass(ProgramState& state, LoadedClass& loaded) {
  // Names the file being read at the moment, so that the one handler below can tell which failed:
  // it has to change before the second read starts.
  const char* file = kLayoutFileName;
  try {
    readLayoutFile(state);
    file = kRosterFileName;
    readRosterFile(state);
  } catch (const FatalError& error) {
    printCommandError(kName,
                      error.code() == kErrFileNotFound
                          ? formatMessage(tr("cannot read %s: there is no such file"), file)
                          : formatMessage(tr("cannot read %s (error %d)"), file, error.code()));
    return false;
  }
  loaded = loadedClass(state);
  // readRuleStudents works from the class just stored, so this has to follow the assignment above.
  loaded.students = readRuleStudents(loaded);
  return true;
}

void printProblems(std::FILE* out, const std::vector<RuleProblem>& problems) {
  for (const RuleProblem& problem : problems) {
    // A problem without a line of its own has 0 here and is printed with the file name alone.
    if (problem.line > 0) {
      std::fprintf(out, "%s:%d: %s\n", kRulesFileName, problem.line,
                   terminalSafe(problemMessage(problem)).c_str());
    } else {
      std::fprintf(out, "%s: %s\n", kRulesFileName, terminalSafe(problemMessage(problem)).c_str());
    }
  }
}

int runCheck() {
  auto state = std::make_unique<ProgramState>();
  LoadedClass loaded;
  if (!loadClass(*state, loaded)) return kCommandFailed;
  const FolderRules rules = loadFolderRules(loaded, readLastSeating);
  // A missing file fails the check, while runShow takes it as a class without rules and succeeds.
  if (!rules.present) {
    printCommandError(
        kName, formatMessage(tr("there is no rules file %s in this folder"), kRulesFileName));
    return kCommandFailed;
  }
  printProblems(stdout, rules.problems);
  // Notes are printed like problems but leave the exit status alone: a "move" rule with no earlier
  // seat change is noted and still passes.
  printProblems(stdout, rules.notes);
  // A detail set aside (the roster retyped since) leaves its student without a sex or a
  // vacancy for the rules: the teacher sees why the counts are what they are.
  try {
    const AppliedDetails details = loadDetails(*state);
    if (!details.notes.empty()) {
      std::printf("%s\n", formatMessage(tr("Notes on %s:"), kDetailsFileName).c_str());
      for (const std::string& note : details.notes) {
        std::printf("  %s\n", terminalSafe(note).c_str());
      }
    }
  } catch (const std::system_error&) {
    // An unreadable details file gives no sexes; the rules' own problems tell of it.
  }
  // The failure waits until here so that the notes on the details are printed beside the problems
  // they may explain.
  if (!rules.problems.empty()) return kCommandFailed;
  // Asked only once the rules are free of problems; it gives at most one reason, judged on all the
  // rules together.
  if (const std::optional<RuleProblem> tight = tooTight(rules.rules, rules.folder)) {
    printProblems(stdout, {*tight});
    return kCommandFailed;
  }
  std::printf("%s: %s\n", kRulesFileName,
              rules.rules.empty() ? tr("no problems; it gives no rules")
                                  : tr("no problems; the rules are in force"));
  return kCommandOk;
}

int runShow() {
  auto state = std::make_unique<ProgramState>();
  LoadedClass loaded;
  if (!loadClass(*state, loaded)) return kCommandFailed;
  const FolderRules rules = loadFolderRules(loaded, readLastSeating);
  if (!rules.present || rules.rules.empty()) {
    std::printf("%s\n", tr("No seating rules: every seat is drawn by lot."));
    return kCommandOk;
  }
  if (!rules.problems.empty()) {
    // Standard error, so that standard output holds nothing but sentences of rules in force.
    printProblems(stderr, rules.problems);
    printCommandError(kName, tr("the rules are not in force: a seat change with them is refused"));
    return kCommandFailed;
  }
  // Attendance numbers start at 1 and index fullName directly. A number outside the class, such as
  // 4 in a class of 3, gives an empty name instead of a read past the students.
  const NameOf names = [&](long long student) {
    if (student < 1 || student > loaded.studentCount) return std::string();
    return sjisToUtf8(state->fullName[student]);
  };
  const std::string lastDate = rules.folder.last ? rules.folder.last->date : std::string();
  for (const SeatRule& rule : rules.rules.rules) {
    // Names and the journal's date come from files: nothing of them acts on the terminal.
    std::printf("・%s\n", terminalSafe(ruleSentence(rule, names, lastDate)).c_str());
  }
  return kCommandOk;
}

}  // namespace

Command addRulesCommand(CLI::App& app) {
  CLI::App* rules = app.add_subcommand(
      kName, tr("print the seating rules of MIXDESK.RULES in force, as sentences"));
  CLI::App* check = rules->add_subcommand(
      "check", tr("check MIXDESK.RULES against the layout, the class and the journal"));
  // Which subcommand was given is known only after parsing, so parsed() is asked when the command
  // runs, not here. The app owns check and must outlive the returned command.
  return {rules, [check] { return check->parsed() ? runCheck() : runShow(); }};
}

}  // namespace mixdesk
