/*
 * Answers a page's JSON request with a JSON text by running the program's own commands and readers
 * inside a class folder. The request is parsed, the folder it names is entered, and the call it
 * names picks the handler; the handlers then use plain file names relative to that folder. The
 * working directory, the unsynced folder setting and the captured standard streams belong to the
 * whole process, so they are set for a call and put back as its objects are destroyed. Failures
 * that end a call become an "error" member, while those a handler can work around stand beside the
 * rest of its answer.
 */
#include "commands/page_tools.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "chart/chart_model.h"
#include "chart/chart_source.h"
#include "chart/chart_text.h"
#include "classlist/class_import.h"
#include "classlist/workbook_table.h"
#include "cli/command.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "commands/hand_change_command.h"
#include "commands/history.h"
#include "commands/roster_command.h"
#include "commands/rules_command.h"
#include "commands/verify.h"
#include "flow/program_state.h"
#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "rules/folder_rules.h"
#include "rules/rules_feasibility.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "seatchange/rules_in_force.h"
#include "services/class_folder.h"
#include "services/fatal.h"
#include "services/sequential_file.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

using Json = nlohmann::ordered_json;

// A request the page got wrong, or a folder it cannot enter: said in the answer.
class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The class folder entered for one call, and the directory before it entered again.
class InFolder {
 public:
  // The old directory is noted before the change. When entering fails, the constructor throws, so
  // the destructor does not run; nothing needs undoing, as the directory and the sync setting are
  // still as they were.
  explicit InFolder(const std::string& folder) {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) back_ = here;
    if (folder.empty() || chdir(folder.c_str()) != 0) {
      throw RequestError(formatMessage(tr("cannot change to directory '%s'"), folder.c_str()) +
                         ": " + std::strerror(errno));
    }
    // The page puts the class folder into the browser's storage itself after every call;
    // a sync of a file from inside a call would wait for that storage, which a call from
    // the page cannot (it returned before its files were written).
    sequential_file_detail::setUnsyncedFolder(".");
  }
  ~InFolder() {
    sequential_file_detail::setUnsyncedFolder("");
    // A destructor must not throw, so a failed return is just printed. back_ is empty when the old
    // directory could not be found out, and then the process stays where it is.
    if (!back_.empty() && chdir(back_.c_str()) != 0) std::perror(back_.c_str());
  }
  // A copy would go back to the old directory a second time, at the end of its own life.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string back_;
};

// A missing key and a null both read as an empty text, so handlers need no test for presence;
// another type is refused by the key's name.
std::string textOf(const Json& request, const char* key) {
  const auto at = request.find(key);
  if (at == request.end() || at->is_null()) return {};
  if (!at->is_string()) throw RequestError(std::string(key) + ": not a text");
  return at->get<std::string>();
}

// Anything but a JSON true counts as false, the text "true" and the number 1 included, so a
// malformed flag does not switch on a save or an import.
bool flagOf(const Json& request, const char* key) {
  const auto at = request.find(key);
  return at != request.end() && at->is_boolean() && at->get<bool>();
}

// JSON text must be UTF-8: bytes that are not (a damaged file's) become U+FFFD.
std::string validUtf8(const std::string& text) {
  // The replacing happens while the text is written as JSON; parsing that again gives back a plain
  // string. Without the replace handler, dump would throw on the first bad byte.
  return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace))
      .get<std::string>();
}

// The commands of the page, as the command line adds them.
std::vector<Command> pageCommands(CLI::App& app) {
  return {addHistoryCommand(app), addVerifyCommand(app), addSeatCommand(app), addVoidCommand(app),
          addRulesCommand(app)};
}

// Runs the command line "mixdesk ARGS" (one of the page's commands) in the current
// directory, as mixdesk-commands reads and runs it: the exit status.
int runCommand(const std::vector<std::string>& args) {
  CLI::App app("", "mixdesk");
  // Called without a name, this takes away CLI11's default help flag. With extras allowed, unknown
  // words do not make CLI11 throw during its own parse.
  app.set_help_flag();
  app.allow_extras();
  std::vector<Command> commands = pageCommands(app);
  localiseHelp(app);
  std::vector<std::string> words = {"mixdesk"};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers lead into the strings of words, which must therefore not be changed or grow until
  // parsing is done.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  if (const std::optional<int> ended =
          parseCommands(app, commands, static_cast<int>(argv.size()), argv.data(), nullptr)) {
    return *ended;
  }
  for (const Command& command : commands) {
    if (command.app->parsed()) return command.run();
  }
  // Reached when none of the commands was named, as with an empty argument list.
  return reportUsage(tr("give one of the commands history, verify, seat, void or rules"),
                     "mixdesk");
}

// A command's status and what it said.
Json commandAnswer(const std::function<int()>& run) {
  // Holds until run returns, so an exception leaves the answer with a failed status.
  int status = kCommandFailed;
  std::string out, err;
  {
    // The handlers below print while the capture is still alive, so their messages land in err
    // beside what the command wrote itself. Both texts must be fetched before the block ends.
    CapturedOutput captured;
    try {
      status = run();
    } catch (const FatalError& error) {
      std::fprintf(stderr, "mixdesk: %s\n", sjisToUtf8(error.what()).c_str());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "mixdesk: %s\n", error.what());
    }
    out = captured.out();
    err = captured.err();
  }
  return {{"status", status}, {"out", validUtf8(out)}, {"err", validUtf8(err)}};
}

Json overview() {
  Json answer;
  Json files = Json::object();
  for (const char* name : {kLayoutFileName, kRosterFileName, "ZASEKI.DAT", kJournalFileName,
                           kRulesFileName, kDetailsFileName}) {
    files[name] = entryExists(name);
  }
  answer["files"] = files;
  auto state = std::make_unique<ProgramState>();
  int students = 0;
  try {
    // A roster that cannot be read leaves the count at 0 and does not end the call: the page still
    // gets the files and the seat changes.
    readRosterFile(*state);
    students = static_cast<int>(state->studentCount);
  } catch (const FatalError&) {
  }
  answer["students"] = students;
  Json changes = Json::array();
  std::string journalError;
  try {
    const std::vector<JournalLine> lines = readJournal(kJournalFileName);
    const JournalBook book(lines);
    for (const SeatChangeEntry& entry : book.seatChanges()) {
      Json change = {{"number", entry.number}, {"cancelled", entry.cancelled()}};
      // A damaged line is listed with its number and state but without date, time and students, so
      // the numbers after it stay those the commands use.
      if (entry.line->record) {
        change["date"] = entry.line->record->date;
        change["time"] = entry.line->record->time;
        change["students"] = entry.line->record->students.size();
      }
      changes.push_back(change);
    }
  } catch (const std::system_error& error) {
    // A class without a journal is an ordinary state and gives an empty list; other read errors
    // are passed on under journalError.
    if (error.code() != std::errc::no_such_file_or_directory) journalError = error.what();
  }
  answer["seatChanges"] = changes;
  if (!journalError.empty()) answer["journalError"] = validUtf8(journalError);
  return answer;
}

// The bytes of base64 text; a RequestError when it is not.
std::string fromBase64(std::string_view text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned value = 0;
  int bits = 0;
  // A digit adds 6 bits, and a byte is taken off the top once 8 are waiting. For "TWFu" the digits
  // are 19, 22, 5 and 46: after two, value is 1238 with 12 bits, and 1238 >> 4 is 77, "M"; the
  // next two give "a" and "n". Used bits stay in value, where the mask hides them until the shift
  // drops them. Reading ends at the first "=", and fewer than 8 bits left over are dropped. Line
  // breaks are refused like other characters outside the alphabet.
  for (const char c : text) {
    if (c == '=') break;
    const std::size_t digit = kDigits.find(c);
    if (digit == std::string::npos) throw RequestError("base64: not a base64 text");
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return bytes;
}

const char* sexName(Sex sex) {
  switch (sex) {
    case Sex::Boy:
      return "boy";
    case Sex::Girl:
      return "girl";
    default:
      return "";
  }
}

Json problemsOf(const std::vector<Problem>& problems) {
  Json list = Json::array();
  for (const Problem& problem : problems) {
    list.push_back({{"line", problem.line},
                    {"column", problem.column},
                    {"columnName", problem.columnName},
                    {"text", describeProblem(problem)}});
  }
  return list;
}

// A class list given by the page: its preview, and with apply `roster import` of it.
Json importList(const Json& request) {
  const std::string encodingName = textOf(request, "encoding");
  // Stays empty for a missing or unknown name, so no encoding is forced on the import.
  std::optional<Encoding> encoding;
  if (encodingName == "utf-8") encoding = Encoding::Utf8;
  if (encodingName == "cp932") encoding = Encoding::Cp932;
  std::string name = textOf(request, "name");
  // The name is joined to the temporary folder's path further down, so it must be a plain file
  // name: a slash, "." or ".." would lead to another place.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    name = "class-list.csv";
  }
  // A list longer than the command reads is not decoded: the command refuses it below.
  const std::string base64 = textOf(request, "base64");
  // The cut keeps enough digits for more than kMaxClassListBytes, so a list that is too long still
  // shows as too long in the size test. With a limit of 10 bytes it would be (13 / 3) * 4 + 4 = 20
  // digits, which make 15 bytes.
  const std::string bytes =
      fromBase64(std::string_view(base64).substr(0, (kMaxClassListBytes + 3) / 3 * 4 + 4));
  // The sheet of a workbook the teacher chose, as the command's --sheet; a sheet named for
  // a list that is no workbook is let go, since the page offers the choice only for one.
  const bool workbook = looksLikeZip(bytes);
  const std::string sheet = workbook ? textOf(request, "sheet") : std::string();
  Json answer;
  answer["rosterExists"] = entryExists(kRosterFileName);
  if (bytes.size() <= kMaxClassListBytes) {
    // The encoding matters for a text list alone; a workbook is read by its sheet.
    const ClassImport imported =
        workbook ? importClassWorkbook(bytes, sheet) : importClassList(bytes, encoding);
    answer["workbook"] = workbook;
    answer["sheet"] = imported.sheet;
    answer["sheets"] = imported.sheets;
    answer["accepted"] = imported.accepted();
    answer["source"] = imported.understood ? describeSource(imported) : std::string();
    Json students = Json::array();
    for (std::size_t k = 0; k < imported.students.size(); ++k) {
      const ImportedStudent& student = imported.students[k];
      students.push_back({{"number", k + 1},
                          {"fullName", student.fullName},
                          {"displayName", sjisToUtf8(shownInCell(student.displayNameSjis))},
                          {"madeDisplayName", student.madeDisplayName},
                          {"reading", student.reading},
                          {"sex", sexName(student.sex)},
                          {"vacant", student.vacant}});
    }
    answer["students"] = students;
    answer["errors"] = problemsOf(imported.errors);
    answer["notes"] = problemsOf(imported.notes);
  } else {
    answer["accepted"] = false;
  }
  // The command itself reads the list from a file of the name given, in a folder of
  // its own, and says what it says of that name.
  const std::string folder = [] {
    // Noted before the temporary folder is made, because that changes the current directory and
    // the import has to run back here.
    char here[4096];
    return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
  }();
  Json said;
  {
    TemporaryFolder temporary("mixdesk-page-list");
    // Written by its bare name, as the temporary folder is the current directory at this point.
    replaceWholeFile(name, bytes);
    const std::string path = temporary.path() + "/" + name;
    // The import works on the class folder's files, so it must run there; it reaches the list
    // through the full path.
    if (chdir(folder.c_str()) != 0) throw RequestError(std::strerror(errno));
    // Back in the class folder, whose files the page syncs itself (see InFolder).
    sequential_file_detail::setUnsyncedFolder(".");
    RosterImportRequest importing;
    importing.file = path;
    // Without a true "apply" the command runs as a trial, so a plain preview also shows what the
    // import would say.
    importing.dryRun = !flagOf(request, "apply");
    importing.replace = flagOf(request, "replace");
    importing.encoding = encoding;
    importing.sheet = sheet;
    // stdout and stderr are named inside the lambda, which runs under commandAnswer's capture.
    said = commandAnswer([&] { return runRosterImport(importing, stdout, stderr); });
    // The temporary folder is the command's own business: the page names the list.
    for (const char* key : {"out", "err"}) {
      std::string text = said[key].get<std::string>();
      // Taking out the folder and its slash leaves the bare name the page gave. Each pass shortens
      // the text, so the loop ends when the path no longer occurs.
      for (std::size_t at; (at = text.find(temporary.path() + "/")) != std::string::npos;) {
        text.erase(at, temporary.path().size() + 1);
      }
      said[key] = text;
    }
  }
  answer["command"] = said;
  return answer;
}

Json ruleProblems(const std::vector<RuleProblem>& problems) {
  Json list = Json::array();
  for (const RuleProblem& problem : problems) {
    list.push_back({{"line", problem.line}, {"text", validUtf8(problemMessage(problem))}});
  }
  return list;
}

// The rules file's text (or the one given) with its problems against the class folder.
Json rules(const Json& request) {
  Json answer;
  // The key's presence decides, not its value: a null counts as an empty text given, and the file
  // is then not read.
  const bool given = request.contains("text");
  std::string text;
  if (given) {
    text = textOf(request, "text");
    // Returns before saving and parsing, so a text over the limit does not replace the file.
    if (text.size() > static_cast<std::size_t>(kMaxRulesFileBytes)) {
      answer["problems"] =
          Json::array({{{"line", 0},
                        {"text", formatMessage(tr("it is larger than %d KiB"),
                                               static_cast<int>(kMaxRulesFileBytes / 1024))}}});
      return answer;
    }
    // The text is saved whether or not its rules have problems; those are reported further down.
    // The check must follow the write, since it runs as a command without being handed the text.
    if (flagOf(request, "save")) {
      try {
        replaceWholeFile(kRulesFileName, text);
      } catch (const std::system_error& error) {
        throw RequestError(std::string(tr("cannot write the class folder's files: ")) +
                           error.what());
      }
      answer["saved"] = true;
      answer["check"] = commandAnswer([] { return runCommand({"rules", "check"}); });
    }
  } else {
    try {
      // On failure text stays empty and the checks go on as for a file without rules. A missing
      // file is told by "exists" alone, other failures by readError too.
      text = readWholeFile(kRulesFileName, kMaxRulesFileBytes);
      answer["exists"] = true;
    } catch (const std::system_error& error) {
      answer["exists"] = false;
      if (error.code() != std::errc::no_such_file_or_directory) {
        answer["readError"] = validUtf8(tr(error.code().message().c_str()));
      }
    }
  }
  answer["text"] = validUtf8(text);
  auto state = std::make_unique<ProgramState>();
  // The rules are checked against the layout and the roster, so without these the answer ends
  // here: it has the text and the reason, but no "problems" or "inForce".
  try {
    readLayoutFile(*state);
    readRosterFile(*state);
  } catch (const FatalError& error) {
    answer["classError"] = validUtf8(sjisToUtf8(error.what()));
    return answer;
  }
  LoadedClass loaded = loadedClass(*state);
  loaded.students = readRuleStudents(loaded);
  const FolderRules checked = checkFolderRules(loaded, parseRules(text), readLastSeating);
  std::vector<RuleProblem> problems = checked.problems;
  // Whether the rules leave room for a seating is asked once they have no other problem, and adds
  // at most one.
  if (problems.empty()) {
    if (const std::optional<RuleProblem> tight = tooTight(checked.rules, checked.folder)) {
      problems.push_back(*tight);
    }
  }
  answer["problems"] = ruleProblems(problems);
  answer["notes"] = ruleProblems(checked.notes);
  // A text without rules has no problems either, but nothing in it is in force.
  answer["inForce"] = problems.empty() && !checked.rules.empty();
  return answer;
}

// Kinds other than empty and taken are given as closed.
const char* kindName(SeatKind kind) {
  switch (kind) {
    case SeatKind::Empty:
      return "empty";
    case SeatKind::Taken:
      return "taken";
    default:
      return "closed";
  }
}

// The folder's name: the class, as the class list names it (the chart's heading).
std::string folderName() {
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) return {};
  const std::string path = here;
  // For "/classes/3-2" this is "3-2". In the root folder nothing follows the slash, and the name
  // is empty.
  return path.substr(path.rfind('/') + 1);
}

Json chart(const Json& request) {
  // Without a whole number in the request, -1 asks for the last seat change.
  int number = -1;
  if (const auto at = request.find("number"); at != request.end() && at->is_number_integer()) {
    number = at->get<int>();
  }
  Chart chart;
  try {
    chart = loadChart(number);
  } catch (const ChartError& error) {
    // Having no chart is an answer of its own, under another key than "error", which pageToolsCall
    // uses for calls that failed.
    return {{"chartError", validUtf8(error.what())}};
  }
  chart.className = folderName();
  Json seats = Json::array();
  for (const ChartSeat& seat : chart.seats) {
    seats.push_back({{"kind", kindName(seat.kind)},
                     {"number", seat.number},
                     {"fullName", seat.fullName},
                     {"displayName", seat.displayName},
                     {"reading", seat.reading},
                     {"front", seat.front},
                     {"movedByHand", seat.movedByHand},
                     {"group", seat.group}});
  }
  Json views = Json::array();
  // The seats' details stand once in "seats"; a view holds just what seatAt gives for its lines
  // and places. The bounds are asked for each view and include both ends, so places 2 to 5 make
  // four entries.
  for (const View view : {View::Student, View::Teacher}) {
    const RoomBounds bounds = roomBounds(chart, view);
    Json lines = Json::array();
    for (int line = bounds.firstLine; line <= bounds.lastLine; ++line) {
      Json places = Json::array();
      for (int place = bounds.firstPlace; place <= bounds.lastPlace; ++place) {
        places.push_back(seatAt(view, line, place));
      }
      lines.push_back(places);
    }
    // The desk stands at the top of the students' view and at the bottom of the teacher's.
    views.push_back(
        {{"name", viewName(view)}, {"deskAtTop", view == View::Student}, {"seats", lines}});
  }
  return {{"title", chartTitle(chart)},
          {"date", chart.date},
          {"time", chart.time},
          {"fromJournal", chart.fromJournal},
          {"readings", hasReadings(chart)},
          {"groups", hasGroups(chart)},
          {"seats", seats},
          {"views", views},
          {"csv", chartAsCsv(chart)}};
}

Json answerTo(const Json& request) {
  // Lookups in a JSON value that is no object find nothing, so without this test a list would be
  // reported as a call without a name.
  if (!request.is_object()) throw RequestError("the request is not a JSON object");
  const std::string call = textOf(request, "call");
  // The object needs a name: an unnamed one would be destroyed at the end of this statement, and
  // the call would run in the old directory. It lives until the answer has been made.
  const InFolder folder(textOf(request, "folder"));
  if (call == "overview") return overview();
  if (call == "command") {
    std::vector<std::string> args;
    // Missing args leave the list empty, which runCommand answers with its usage message.
    if (const auto at = request.find("args"); at != request.end() && at->is_array()) {
      for (const Json& arg : *at) {
        if (!arg.is_string()) throw RequestError("args: not a text");
        args.push_back(arg.get<std::string>());
      }
    }
    return commandAnswer([&] { return runCommand(args); });
  }
  if (call == "import") return importList(request);
  if (call == "rules") return rules(request);
  if (call == "chart") return chart(request);
  throw RequestError("no such call: " + call);
}

}  // namespace

// Takes the UTF-8 JSON text of a request and turns the exceptions of a call into an answer. The
// particular types are caught before std::exception, which would otherwise take them too; a
// FatalError stands apart because its text is Shift_JIS and must be converted first.
std::string pageToolsCall(std::string_view request) {
  Json answer;
  try {
    answer = answerTo(Json::parse(request));
  } catch (const Json::exception& error) {
    answer = {{"error", std::string("the request is not JSON: ") + error.what()}};
  } catch (const RequestError& error) {
    answer = {{"error", error.what()}};
  } catch (const FatalError& error) {
    answer = {{"error", validUtf8(sjisToUtf8(error.what()))}};
  } catch (const std::exception& error) {
    answer = {{"error", validUtf8(error.what())}};
  }
  // This runs outside the try block, so a throw would reach the caller. The replace handler
  // prevents that for bytes that are not UTF-8, such as those of a folder name quoted in a
  // RequestError.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mixdesk
