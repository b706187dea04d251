// The "mixdesk roster" command: imports a class list from a spreadsheet's CSV file (or a
// pasted list of names) into the roster file, exports the roster as CSV, and shows it.
// Nothing is written unless every check passes; every write is all or nothing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "classlist/text_decoding.h"
#include "cli/command.h"
#include "flow/program_state.h"
#include "roster/class_details.h"
#include "services/class_folder.h"

namespace mixdesk {

struct RosterImportRequest {
  std::string file;  // "-" for standard input
  bool replace = false;
  bool dryRun = false;
  std::optional<Encoding> encoding;
  std::string sheet;  // the sheet of an Excel workbook; empty for the first
};

// Each gives the command's exit status; the preview and results go to out, failures to
// err. They work in the current directory, the class folder.
int runRosterImport(const RosterImportRequest& request, std::FILE* out, std::FILE* err);
// An existing FILE is replaced only with force (and keeps its mode and owner).
int runRosterExport(const std::string& file, Encoding encoding, std::FILE* out, std::FILE* err,
                    bool force = false);
int runRosterShow(std::FILE* out, std::FILE* err);

// The roster's students 1..n as CSV with the header 出席番号,氏名,表示名 and CR LF line
// ends: UTF-8 with a byte order mark, or CP932 (the names' own bytes).
std::string exportClassList(const ProgramState& state, Encoding encoding);
// The same with the class's details: when there are any, the columns ふりがな and 性別
// follow, and vacant numbers are left out (the gap reads back as vacant).
std::string exportClassList(const ProgramState& state, const AppliedDetails& details,
                            Encoding encoding);

// Adds "roster" with its subcommands import, export and show.
Command addRosterCommand(CLI::App& app);

}  // namespace mixdesk
