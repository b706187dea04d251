/*
 * Carries out the roster command: it reads a class list into SEITO.DAT, writes the class back out
 * as CSV, or shows it as a table. An import passes from the file's bytes to a ClassImport, then to
 * a printed table, and only then, if there were no problems and it is no dry run, to the files on
 * disk. Export and show go the other way, from the roster file into a ProgramState, with the
 * class's details laid over it by student number. The roster's names are held in Shift-JIS and
 * turned into UTF-8 for the terminal. Errors go to the err stream and results to out, and each run
 * function returns the command's exit status.
 */
#include "commands/roster_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <system_error>
#include <vector>

#include "classlist/class_import.h"
#include "classlist/csv_table.h"
#include "classlist/file_output.h"
#include "classlist/workbook_table.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/terminal_text.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "services/class_folder.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/sjis.h"
#include "services/text_width.h"

namespace mixdesk {

namespace {

// Goes into the prefix of each message that fail prints, as in "mixdesk roster: ...".
constexpr const char* kCommandName = "roster";
// The UTF-8 byte order mark, put once at the very start of a UTF-8 export; spreadsheet programs
// such as Excel use it to tell UTF-8 from the local code page.
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";
// The headings of an exported file, part of its format.
constexpr const char* kExportHeader[] = {"出席番号", "氏名", "表示名"};

// One line of the table, filled either from an import or from the roster file. Both places fill it
// by position, so a field that is added or moved here has to be matched in rowsOf and in
// runRosterImport.
struct TableRow {
  int number = 0;
  std::string fullName;     // UTF-8
  std::string displaySjis;  // as the roster file holds it
  bool made = false;
  std::string reading{};  // UTF-8
  Sex sex = Sex::None;
  bool vacant = false;
};

// "1 student", "40 students".
std::string studentsText(std::size_t count) {
  // One student has a message of its own, so that the singular can be translated separately; zero
  // takes the plural form.
  return count == 1 ? std::string(tr("1 student")) : formatMessage(tr("%zu students"), count);
}

// The roster's entries as students: "40 students", or with vacant numbers "34 students
// and 1 vacant number" (a vacant number's placeholder is nobody).
std::string classText(std::size_t entries, std::size_t vacant) {
  // A vacant count above the number of entries is passed over, because the unsigned subtraction
  // below would wrap round to a huge number. With 35 entries and 1 vacant the result is "34
  // students and 1 vacant number".
  if (vacant == 0 || vacant > entries) return studentsText(entries);
  const std::string vacantText = vacant == 1 ? std::string(tr("1 vacant number"))
                                             : formatMessage(tr("%zu vacant numbers"), vacant);
  return formatMessage(tr("%s and %s"), studentsText(entries - vacant).c_str(), vacantText.c_str());
}

// An import keeps its vacant numbers as entries in the list, so they are counted here and taken
// off again in the text.
std::string classText(const ClassImport& imported) {
  std::size_t vacant = 0;
  for (const ImportedStudent& student : imported.students) vacant += student.vacant ? 1 : 0;
  return classText(imported.students.size(), vacant);
}

// Uses lstat, which looks at the name itself: a symbolic link counts as existing even when its
// target is gone.
bool exists(const char* name) {
  struct stat info {};
  return lstat(name, &info) == 0;
}

// Columns a text takes on the terminal the table is printed on.
std::size_t widthOf(std::string_view utf8) {
  return static_cast<std::size_t>(textColumns(utf8));
}

// Pads by terminal columns and not by bytes, since a Japanese character takes three bytes in UTF-8
// but usually two columns. Text that is already too wide is returned whole, never cut; the
// comparison also keeps the unsigned subtraction from wrapping.
std::string padded(const std::string& text, std::size_t width) {
  const std::size_t used = widthOf(text);
  return text + std::string(width > used ? width - used : 0, ' ');
}

// The display name as a seat's cell shows it: its first 8 bytes, "…" when more follow.
std::string asOnBoard(const std::string& sjis) {
  std::string shown = sjisToUtf8(shownInCell(sjis));
  // The length is compared in Shift-JIS bytes, before the conversion. A name of five two-byte
  // characters is 10 bytes, so its first four characters are shown, followed by the mark.
  if (sjis.size() > kCellBytes) shown += "…";
  return shown;
}

// The table of the students; names from the files are shown with their control
// characters made visible, so that none acts on the terminal.
void printTable(std::FILE* out, const std::vector<TableRow>& givenRows) {
  // Works on a copy whose names are made safe before any width is measured: making control
  // characters visible can change how wide a text is, and the columns must fit what is really
  // printed.
  std::vector<TableRow> rows = givenRows;
  for (TableRow& row : rows) {
    row.fullName = terminalSafe(row.fullName);
    row.reading = terminalSafe(row.reading);
  }
  const std::string numberHeading = tr("No.");
  const std::string fullHeading = tr("Full name");
  const std::string displayHeading = tr("Display name (as on the board)");
  const std::string readingHeading = tr("Reading");
  const std::string sexHeading = tr("Sex");
  // The columns of the class's details only when some student has them.
  bool readings = false, sexes = false;
  for (const TableRow& row : rows) {
    readings = readings || !row.reading.empty();
    sexes = sexes || row.sex != Sex::None;
  }
  // Each column starts as wide as its translated heading; the names and readings then widen their
  // columns where needed.
  std::size_t numberWidth = widthOf(numberHeading), fullWidth = widthOf(fullHeading),
              readingWidth = widthOf(readingHeading), sexWidth = widthOf(sexHeading);
  for (const TableRow& row : rows) {
    fullWidth = std::max(fullWidth, widthOf(row.fullName));
    readingWidth = std::max(readingWidth, widthOf(row.reading));
  }
  // Leaves room for two-digit numbers even where the translated heading is only one column wide.
  numberWidth = std::max<std::size_t>(numberWidth, 2);
  std::string heading = padded(numberHeading, numberWidth) + "  " + padded(fullHeading, fullWidth);
  if (readings) heading += "  " + padded(readingHeading, readingWidth);
  if (sexes) heading += "  " + padded(sexHeading, sexWidth);
  heading += "  " + displayHeading;
  std::fprintf(out, "%s\n", heading.c_str());
  bool anyMade = false;
  for (const TableRow& row : rows) {
    const std::string number = std::to_string(row.number);
    // Aligns the number to the right: in a column of width 3, number 7 gets two spaces in front
    // and 12 gets one. The number must not have more digits than the column is wide, as the
    // subtraction is unsigned.
    std::string line = std::string(numberWidth - number.size(), ' ') + number + "  " +
                       padded(row.fullName, fullWidth);
    if (readings) line += "  " + padded(row.reading, readingWidth);
    if (sexes) line += "  " + padded(sexText(row.sex), sexWidth);
    // A vacant entry has a placeholder for a name and takes no seat, so a remark stands where the
    // display name would be.
    if (row.vacant) {
      line += "  " + std::string(tr("(vacant: no seat)"));
    } else {
      line += "  " + terminalSafe(asOnBoard(row.displaySjis)) + (row.made ? " *" : "");
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
    anyMade = anyMade || row.made;
  }
  if (anyMade) std::fprintf(out, "%s\n", tr("* display name made from the full name"));
}

// Prints each problem indented by two spaces, its further lines included: the text "a\nb" comes
// out as "  a" and "  b" on two lines. The text is split at its line breaks first and each piece
// made safe by itself, so that the breaks are still there to split at.
void printProblems(std::FILE* out, const std::vector<Problem>& problems) {
  for (const Problem& problem : problems) {
    const std::string text = describeProblem(problem);
    // Its lines are kept; what the list's cells put in them is made visible.
    std::string indented = "  ";
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      indented += terminalSafe(std::string_view(text).substr(start, end - start)) + "\n  ";
    }
    indented += terminalSafe(std::string_view(text).substr(start));
    std::fprintf(out, "%s\n", indented.c_str());
  }
}

// The message is passed as an argument and not as the format, so a percent sign in a file name or
// a system message is printed as it stands.
void fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "mixdesk %s: %s\n", kCommandName, message.c_str());
}

// What a failed read or write of the roster file says, in the reader's words.
std::string rosterFailure(const FatalError& error) {
  // The likely causes get a sentence that tells the teacher what to do or what is wrong with the
  // file; any other error falls back to its own text, which is held in Shift-JIS and converted for
  // the terminal.
  switch (error.code()) {
    case kErrFileNotFound:
    case kErrPathNotFound:
      return formatMessage(tr("there is no %s in this folder (import a class list first)"),
                           kRosterFileName);
    case kErrInputPastEnd:
      return formatMessage(tr("%s ends before its last student: the file is damaged"),
                           kRosterFileName);
    case kErrIllegalArgument:
      return formatMessage(tr("%s lists more than %d students: the file is damaged"),
                           kRosterFileName, kMaxStudents);
    default:
      return formatMessage(tr("%s: %s"), kRosterFileName, sjisToUtf8(error.what()).c_str());
  }
}

// Reads the roster file into the state; false after saying why it cannot be read.
bool readRoster(ProgramState& state, std::FILE* err) {
  // Only a FatalError is turned into a message here; any other exception passes on to the caller.
  try {
    readRosterFile(state);
    return true;
  } catch (const FatalError& error) {
    fail(err, rosterFailure(error));
    return false;
  }
}

int studentsIn(const ProgramState& state) {
  // The count is a floating-point number in the state. It is rounded down, so 12.7 gives 12, and
  // anything below 1, or not a number, gives 0, which makes the loops from 1 to this count run no
  // times.
  return state.studentCount >= 1 ? static_cast<int>(std::floor(state.studentCount)) : 0;
}

// Students are numbered from 1, and details.vacant is indexed by that same number. The details
// must be the ones loaded for this state, otherwise the marks fall on the wrong students.
std::size_t vacantIn(const ProgramState& state, const AppliedDetails& details) {
  std::size_t vacant = 0;
  for (int k = 1; k <= studentsIn(state); ++k) vacant += details.vacant[k] ? 1 : 0;
  return vacant;
}

std::string classText(const ProgramState& state, const AppliedDetails& details) {
  return classText(static_cast<std::size_t>(studentsIn(state)), vacantIn(state, details));
}

// The made flag is always false here, as it is known only while a list is being imported; the
// table for a roster read from disk therefore has no star and no footnote.
std::vector<TableRow> rowsOf(const ProgramState& state, const AppliedDetails& details) {
  std::vector<TableRow> rows;
  for (int k = 1; k <= studentsIn(state); ++k) {
    rows.push_back({k, sjisToUtf8(state.fullName[k]), state.displayName[k], false,
                    details.reading[k], details.sex[k], details.vacant[k]});
  }
  return rows;
}

// The class's details for the roster in state; false after saying why they cannot be read.
bool readDetails(const ProgramState& state, AppliedDetails& details, std::FILE* err) {
  // loadDetails matches the details to the roster, so the roster has to be in the state before
  // this is called.
  try {
    details = loadDetails(state);
    return true;
  } catch (const std::system_error& error) {
    fail(err,
         formatMessage(tr("cannot read %s: %s"), kDetailsFileName, error.code().message().c_str()));
    return false;
  }
}

void printDetailNotes(std::FILE* out, const AppliedDetails& details) {
  if (details.notes.empty()) return;
  std::fprintf(out, "%s\n", formatMessage(tr("Notes on %s:"), kDetailsFileName).c_str());
  for (const std::string& note : details.notes) std::fprintf(out, "  %s\n", note.c_str());
}

}  // namespace

// For callers that have no details at hand: the other overload does the work, given default ones.
std::string exportClassList(const ProgramState& state, Encoding encoding) {
  return exportClassList(state, AppliedDetails{}, encoding);
}

std::string exportClassList(const ProgramState& state, const AppliedDetails& details,
                            Encoding encoding) {
  // The names in the state are already Shift-JIS, so a CP932 export copies their bytes
  // unconverted, and only a UTF-8 export converts them. The details are held the other way round,
  // in UTF-8, and go through inEncoding below.
  const auto text = [encoding](const std::string& sjis) {
    return encoding == Encoding::Utf8 ? sjisToUtf8(sjis) : sjis;
  };
  std::string csv = encoding == Encoding::Utf8 ? kUtf8Mark : "";
  std::vector<std::string> header;
  for (const char* heading : kExportHeader) {
    std::string sjis;
    utf8ToSjis(heading, sjis);
    header.push_back(encoding == Encoding::Utf8 ? std::string(heading) : sjis);
  }
  // The details' columns only when the class has details, so that a class without them
  // exports as it always has; a vacant number is left out, a gap the import keeps.
  const bool withDetails = details.any();
  // This test and the one in the loop over the students must agree, so that each line has as many
  // fields as the header: five with details, three without.
  if (withDetails) {
    for (std::string_view heading : {std::string_view("ふりがな"), std::string_view("性別")}) {
      std::string sjis;
      utf8ToSjis(heading, sjis);
      header.push_back(encoding == Encoding::Utf8 ? std::string(heading) : sjis);
    }
  }
  csv += csvLine(header);
  const auto inEncoding = [encoding](const std::string& utf8) {
    std::string sjis;
    return encoding == Encoding::Utf8 || !utf8ToSjis(utf8, sjis) ? utf8 : sjis;
  };
  for (int k = 1; k <= studentsIn(state); ++k) {
    // Each line carries its own number, so leaving one out does not shift the others: with number
    // 2 vacant, the lines are numbered 1, 3, 4 and so on.
    if (details.vacant[k]) continue;
    std::vector<std::string> fields = {std::to_string(k), text(state.fullName[k]),
                                       text(state.displayName[k])};
    if (withDetails) {
      fields.push_back(inEncoding(details.reading[k]));
      fields.push_back(inEncoding(sexText(details.sex[k])));
    }
    csv += csvLine(fields);
  }
  return csv;
}

// Keeps the old SEITO.DAT as SEITO.BAK and writes the imported class (and its details).
int writeImportedClass(const ClassImport& imported, const RosterImportRequest& request,
                       std::FILE* out, std::FILE* err) {
  // The order of the steps matters: first the refusal, then the copies of the old files, then the
  // new roster, and the details last. An old file is overwritten only once its copy has been made.
  std::string reason;
  const bool replacing = exists(kRosterFileName);
  // Refuses before anything is touched, so a forgotten --replace costs nothing.
  if (replacing && !request.replace) {
    fail(err, formatMessage(tr("%s already holds a class; give --replace to replace it (the old "
                               "file is then kept as %s); nothing was written"),
                            kRosterFileName, kRosterBackupName));
    return kCommandFailed;
  }
  // A details file the import replaces is kept first, as SEITO.CSV.BAK, so that a
  // failure to keep it leaves every file as it was.
  const bool replacingDetails = imported.hasDetails() && exists(kDetailsFileName);
  // Only an import that brings details of its own will overwrite the details file, so only then is
  // a copy needed.
  if (replacingDetails) {
    std::string old;
    if (!readWholeFile(kDetailsFileName, old, reason, kMaxReadFileSize) ||
        !replaceFile(kDetailsBackupName, old, reason)) {
      fail(err, formatMessage(tr("cannot keep the old %s as %s: %s; nothing was written"),
                              kDetailsFileName, kDetailsBackupName, reason.c_str()));
      return kCommandFailed;
    }
  }
  // The old roster is copied and not renamed, so SEITO.DAT stays in its place until the new one is
  // written over it.
  if (replacing) {
    std::string old;
    if (!readWholeFile(kRosterFileName, old, reason, kMaxReadFileSize) ||
        !replaceFile(kRosterBackupName, old, reason)) {
      fail(err, formatMessage(tr("cannot keep the old %s as %s: %s; nothing was written"),
                              kRosterFileName, kRosterBackupName, reason.c_str()));
      return kCommandFailed;
    }
  }
  // Filled from a fresh state, so that nothing of the old class can find its way into the new
  // file.
  auto state = std::make_unique<ProgramState>();
  fillRoster(imported, *state);
  try {
    writeRosterFile(*state);
  } catch (const FatalError& error) {
    fail(err, formatMessage(tr("cannot write %s: %s; it is unchanged"), kRosterFileName,
                            sjisToUtf8(error.what()).c_str()));
    return kCommandFailed;
  }
  // The details go beside it when the list gives any; a list without them leaves the
  // details file as it is (a detail applies only while its name stands at its number).
  if (imported.hasDetails()) {
    // By now the roster is on disk. A failure here still returns a failed status, though SEITO.DAT
    // already holds the new class, and the message says so; a second try will then need --replace.
    try {
      writeDetailsText(formatDetails(detailsOf(imported)));
    } catch (const std::system_error& error) {
      fail(err, formatMessage(tr("cannot write %s: %s; %s is written without it"), kDetailsFileName,
                              error.code().message().c_str(), kRosterFileName));
      return kCommandFailed;
    }
    std::fprintf(out, "%s\n",
                 (replacingDetails
                      ? formatMessage(tr("%s written with the readings, sexes and vacant "
                                         "numbers; the old one is kept as %s."),
                                      kDetailsFileName, kDetailsBackupName)
                      : formatMessage(tr("%s written with the readings, sexes and vacant numbers."),
                                      kDetailsFileName))
                     .c_str());
  }
  // Said last, once both files are written, so that this line on the output means the whole import
  // went through.
  if (replacing) {
    std::fprintf(out, "%s\n",
                 formatMessage(tr("%s written with %s; the old one is kept as %s."),
                               kRosterFileName, classText(imported).c_str(), kRosterBackupName)
                     .c_str());
  } else {
    std::fprintf(
        out, "%s\n",
        formatMessage(tr("%s written with %s."), kRosterFileName, classText(imported).c_str())
            .c_str());
  }
  return kCommandOk;
}

int runRosterImport(const RosterImportRequest& request, std::FILE* out, std::FILE* err) {
  // A list pasted at the terminal ends only with Ctrl-D, which the teacher has to know.
  if (request.file == "-" && isatty(STDIN_FILENO)) {
    // Goes to the error stream, so that the command's output holds only its result even when that
    // is redirected.
    std::fprintf(err, "%s\n",
                 tr("Paste the class list, then press Ctrl-D at the start of a line to end it."));
  }
  std::string bytes, reason;
  if (!readWholeFile(request.file, bytes, reason, kMaxClassListBytes)) {
    fail(err, formatMessage(tr("cannot read %s: %s"), request.file.c_str(), reason.c_str()));
    return kCommandFailed;
  }
  // An Excel workbook is a zip file; anything else is a CSV file or a list of names.
  const bool workbook = looksLikeZip(bytes);
  // A sheet named for a CSV file is a mistake in the command line, hence the usage status and not
  // the failed one.
  if (!workbook && !request.sheet.empty()) {
    fail(err, formatMessage(tr("--sheet applies to an Excel workbook (.xlsx); %s is not one"),
                            request.file.c_str()));
    return kCommandUsage;
  }
  // The encoding given by the user is used only for text; a workbook takes the sheet's name
  // instead, where an empty one means the first sheet.
  const ClassImport imported = workbook ? importClassWorkbook(bytes, request.sheet)
                                        : importClassList(bytes, request.encoding);
  // One error is enough to refuse the whole list: the problems are all printed and no part of the
  // class is written.
  if (!imported.accepted()) {
    const std::string problems = imported.errors.size() == 1
                                     ? std::string(tr("1 problem"))
                                     : formatMessage(tr("%zu problems"), imported.errors.size());
    // How the list was read is told only when it could be made out at all; otherwise the message
    // goes straight from the file's name to the number of problems.
    const std::string source = imported.understood
                                   ? formatMessage(tr(" (%s)"), describeSource(imported).c_str())
                                   : std::string();
    fail(err, formatMessage(tr("%s%s: %s; nothing was written"), request.file.c_str(),
                            source.c_str(), problems.c_str()));
    printProblems(err, imported.errors);
    return kCommandFailed;
  }
  std::fprintf(out, "%s\n",
               formatMessage(tr("%s (%s): %s"), request.file.c_str(),
                             describeSource(imported).c_str(), classText(imported).c_str())
                   .c_str());
  std::vector<TableRow> rows;
  for (std::size_t k = 0; k < imported.students.size(); ++k) {
    const ImportedStudent& student = imported.students[k];
    // The student's number is the place in the list, counted from 1. That holds because the import
    // fills gaps with vacant entries: a list with numbers 1 and 3 gives three entries, the second
    // one vacant.
    rows.push_back({static_cast<int>(k + 1), student.fullName, student.displayNameSjis,
                    student.madeDisplayName, student.reading, student.sex, student.vacant});
  }
  printTable(out, rows);
  if (!imported.notes.empty()) {
    std::fprintf(out, "%s\n", tr("Notes:"));
    printProblems(out, imported.notes);
  }
  // A dry run has been through the same reading and checks as a real import, but it stops before
  // the look for an existing SEITO.DAT, so it does not tell whether --replace will be needed.
  if (request.dryRun) {
    std::fprintf(out, "%s\n", tr("Dry run: nothing was written."));
    return kCommandOk;
  }
  // The end signals are noted while the files are written, so that a signal lets the
  // write in progress finish or go back (no temporary file stays) before it ends the
  // command.
  const NotedEndSignals noted;
  // Starts as failed, so that only a finished writeImportedClass can report success.
  int status = kCommandFailed;
  try {
    status = writeImportedClass(imported, request, out, err);
  } catch (const Terminated& terminated) {
    NotedEndSignals::endBy(terminated.signal());
  }
  // A signal that was noted while the files were written, but did not interrupt the writing, takes
  // effect here, after the last file.
  NotedEndSignals::endIfNoted();
  return status;
}

int runRosterExport(const std::string& file, Encoding encoding, std::FILE* out, std::FILE* err,
                    bool force) {
  auto state = std::make_unique<ProgramState>();
  if (!readRoster(*state, err)) return kCommandFailed;
  if (encoding == Encoding::Utf8) {
    for (int k = 1; k <= studentsIn(*state); ++k) {
      std::string ignored;
      const std::string names = state->fullName[k] + state->displayName[k];
      if (!utf8ToSjis(sjisToUtf8(names), ignored) || ignored != names) {
        fail(err, formatMessage(tr("student %d's names hold bytes that UTF-8 cannot give back "
                                   "exactly; --encoding cp932 keeps them as they are"),
                                k));
      }
    }
  }
  // Needed for the vacant numbers as well as for the extra columns, so an unreadable details file
  // stops the export before anything is written.
  AppliedDetails details;
  if (!readDetails(*state, details, err)) return kCommandFailed;
  const std::string csv = exportClassList(*state, details, encoding);
  // On standard output the CSV goes out alone, with no closing message, so that it can be piped
  // into another program unchanged.
  if (file == "-") {
    std::fwrite(csv.data(), 1, csv.size(), out);
    // Output is buffered, so an error such as a full disk may show only when the buffer is
    // flushed; the exit status therefore depends on the flush.
    return std::fflush(out) == 0 ? kCommandOk : kCommandFailed;
  }
  std::string reason;
  // Without --force an existing file is not to be replaced; the flag is handed on, and the refusal
  // comes back as the reason.
  if (!replaceFile(file, csv, reason, force)) {
    fail(err, formatMessage(tr("cannot write %s: %s"), file.c_str(), reason.c_str()));
    return kCommandFailed;
  }
  std::fprintf(
      out, "%s\n",
      formatMessage(
          tr("%s written with %s (%s)."), file.c_str(),
          // The export leaves the vacant numbers out: its students only.
          studentsText(static_cast<std::size_t>(studentsIn(*state)) - vacantIn(*state, details))
              .c_str(),
          encoding == Encoding::Utf8 ? tr("UTF-8 with a byte order mark") : "CP932")
          .c_str());
  return kCommandOk;
}

// Both files are read before the first line is printed, so a failure leaves the output empty and
// does not break off in the middle of a table.
int runRosterShow(std::FILE* out, std::FILE* err) {
  auto state = std::make_unique<ProgramState>();
  if (!readRoster(*state, err)) return kCommandFailed;
  AppliedDetails details;
  if (!readDetails(*state, details, err)) return kCommandFailed;
  std::fprintf(
      out, "%s\n",
      formatMessage(tr("%s: %s"), kRosterFileName, classText(*state, details).c_str()).c_str());
  printTable(out, rowsOf(*state, details));
  printDetailNotes(out, details);
  return kCommandOk;
}

namespace {

// The values the parser fills in and the run function reads afterwards. Import and export share
// the one encoding name, which works because at most one subcommand is accepted in a call.
struct RosterOptions {
  RosterImportRequest import;
  std::string exportFile;
  bool force = false;  // export: replace an existing file
  std::string encodingName;
  CLI::App* help = nullptr;  // the subcommand whose help was asked for
};

// No name given stays apart from a chosen one: export then takes UTF-8, while import hands the
// open question on to importClassList. The exact comparison is enough, because the option's
// transform has already turned "CP932" into "cp932".
std::optional<Encoding> encodingNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return name == "cp932" ? Encoding::Cp932 : Encoding::Utf8;
}

void addEncodingOption(CLI::App* app, RosterOptions& options) {
  app->add_option("--encoding", options.encodingName, tr("the file's encoding: utf-8 or cp932"))
      ->transform(CLI::IsMember({"utf-8", "cp932"}, CLI::ignore_case))
      ->type_name(tr("ENCODING"));
}

// Replaces the parser's own help flag, which would end the parsing at once, with one that only
// notes whose help was asked for; the run function prints it later. The options object is captured
// by reference, so it has to live until the parsing is over.
void addHelpFlag(CLI::App* app, RosterOptions& options) {
  app->allow_extras(false);
  app->set_help_flag();
  app->add_flag_callback(
      "-h,--help", [app, &options] { options.help = app; }, tr("display this help and exit"));
}

}  // namespace

Command addRosterCommand(CLI::App& app) {
  // The parser keeps references to these fields after this function returns. The run function
  // below holds a share of the object, and so keeps it alive as long as the returned command
  // exists.
  auto options = std::make_shared<RosterOptions>();
  CLI::App* roster = app.add_subcommand(
      "roster", tr("import the class list from a spreadsheet, export it, show it"));
  addHelpFlag(roster, *options);
  // No subcommand at all is allowed by the parser, so that a bare "mixdesk roster" reaches the run
  // function and gets the help text.
  roster->require_subcommand(0, 1);

  CLI::App* import = roster->add_subcommand(
      "import",
      tr("write SEITO.DAT from a CSV file, an Excel workbook or a list of names, one a line"));
  addHelpFlag(import, *options);
  import->add_option("FILE", options->import.file, tr("the class list (- for standard input)"))
      ->type_name("");
  import
      ->add_option("--sheet", options->import.sheet,
                   tr("the sheet of an Excel workbook to read (default: the first)"))
      ->type_name(tr("NAME"));
  import->add_flag("--replace", options->import.replace,
                   tr("replace an existing SEITO.DAT, keeping it as SEITO.BAK (and a replaced "
                      "SEITO.CSV as SEITO.CSV.BAK)"));
  import->add_flag("--dry-run", options->import.dryRun,
                   tr("check the list and show the class, but write nothing"));
  addEncodingOption(import, *options);

  CLI::App* exportCommand =
      roster->add_subcommand("export", tr("write the class as CSV (出席番号,氏名,表示名)"));
  addHelpFlag(exportCommand, *options);
  exportCommand->add_option("FILE", options->exportFile, tr("the CSV file (- for standard output)"))
      ->type_name("");
  addEncodingOption(exportCommand, *options);
  exportCommand->add_flag("--force", options->force, tr("replace the file if it exists"));

  CLI::App* show = roster->add_subcommand("show", tr("show the class as a table"));
  addHelpFlag(show, *options);

  // Runs after the parsing is done. The subcommand pointers belong to the app, which must
  // therefore still exist when this is called.
  const auto run = [options, roster, import, exportCommand, show]() {
    const auto usage = [](const CLI::App* command, const std::string& what) {
      std::fprintf(stderr, "mixdesk: %s\n", what.c_str());
      printHelpHint("mixdesk roster " + command->get_name());
      return kCommandUsage;
    };
    // Help comes before every other check, so it is shown even when FILE is missing, and it counts
    // as success.
    if (options->help != nullptr) {
      // The usage line names the whole command: "mixdesk roster import".
      std::string parents;
      // Walks outwards from the subcommand and puts each name in front of those found so far: for
      // import it is first "roster", then the program's name before it. The subcommand's own name
      // is added by help itself.
      for (const CLI::App* parent = options->help->get_parent(); parent != nullptr;
           parent = parent->get_parent()) {
        parents = parent->get_name() + (parents.empty() ? "" : " " + parents);
      }
      std::fputs(options->help->help(parents).c_str(), stdout);
      return kCommandOk;
    }
    const std::optional<Encoding> encoding = encodingNamed(options->encodingName);
    if (import->parsed()) {
      if (options->import.file.empty()) return usage(import, tr("FILE is required"));
      RosterImportRequest request = options->import;
      request.encoding = encoding;
      return runRosterImport(request, stdout, stderr);
    }
    if (exportCommand->parsed()) {
      if (options->exportFile.empty()) return usage(exportCommand, tr("FILE is required"));
      return runRosterExport(options->exportFile, encoding.value_or(Encoding::Utf8), stdout, stderr,
                             options->force);
    }
    if (show->parsed()) return runRosterShow(stdout, stderr);
    // Reached when no subcommand was given: the help goes to the error stream and the status is
    // that of a usage error, unlike help that was asked for.
    std::fputs(roster->help("mixdesk").c_str(), stderr);
    return kCommandUsage;
  };
  return {roster, run};
}

}  // namespace mixdesk
