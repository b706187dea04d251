// The companion commands for the browser's page: one call, a JSON request naming the
// class folder and what to do, and a JSON answer. The page shows what the desktop
// commands say (they run here as they run on the command line, their output caught)
// beside the data it draws itself (the import's preview, the rules' problems by line,
// the seat changes, the chart's seats). Nothing runs while the console program does.
#pragma once

#include <string>
#include <string_view>

namespace mixdesk {

// The request: {"folder": PATH, "call": NAME, ...}; the calls:
//   "overview"  the class folder's files and its seat changes
//   "command"   {"args": [...]}: one of the commands history, verify, seat, void, rules
//               run on the class folder: {"status", "out", "err"}
//   "import"    {"name", "base64", "encoding"?, "apply"?, "replace"?}: a class list's
//               preview (nothing written) or, with apply, its import (roster import)
//   "rules"     {"text"?, "save"?}: the rules file's text and the problems of the text
//               given (or of the file's), each with its line; with save the text is
//               written first and `rules check` run on it
//   "chart"     {"number"?}: the chart of a seat change (-1, the last, unless given):
//               its seats in both views and the CSV the desktop writes
// The answer is an object; {"error": TEXT} when the request itself cannot be done.
// The current directory is left as it was found.
std::string pageToolsCall(std::string_view request);

}  // namespace mixdesk
