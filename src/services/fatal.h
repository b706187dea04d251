// The fatal error: a failure of a console, conversion or file operation stops the
// program with a report of the error's message, its code and the failing place.
// It is thrown as an exception that unwinds to main, closing the open file on the way.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

namespace mixdesk {

// Error codes the program raises.
constexpr int kErrIllegalArgument = 5;
constexpr int kErrOverflow = 6;
constexpr int kErrOutOfMemory = 7;
constexpr int kErrTypeMismatch = 13;
constexpr int kErrOutOfStringSpace = 14;
constexpr int kErrFileNotFound = 53;
constexpr int kErrDeviceIo = 57;
constexpr int kErrDiskFull = 61;
constexpr int kErrInputPastEnd = 62;
constexpr int kErrTooManyFiles = 67;
constexpr int kErrWriteProtected = 70;
constexpr int kErrDiskNotReady = 71;
constexpr int kErrDiskMedia = 72;
constexpr int kErrPathAccess = 75;
constexpr int kErrPathNotFound = 76;
// Any failure without a code of its own: "(ERR=??)".
constexpr int kErrUndefined = -1;

class FatalError : public std::runtime_error {
 public:
  FatalError(int code, std::string place, std::string detail = {});
  int code() const { return code_; }
  // The failing place, "XXXX:XXXX".
  const std::string& place() const { return place_; }
  // An extra line of explanation (Shift-JIS), empty for the plain errors.
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string place_;
  std::string detail_;
};

// Ctrl-C typed at a line input: "*Break*" is shown, and the program ends as after a
// fatal error, with exit status 130.
class BreakRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "break"; }
};

// SIGTERM, SIGHUP or SIGINT from outside, or the window closed: the program ends at
// once with the console restored and no file half written.
class Terminated : public std::exception {
 public:
  explicit Terminated(int signal) : signal_(signal) {}
  int signal() const { return signal_; }
  const char* what() const noexcept override { return "terminated"; }

 private:
  int signal_;
};

// The message of an error code, Shift-JIS, ending in "(ERR=code)".
std::string errorMessage(int code);

// A stable place for a source location, two groups of four upper-case hex digits.
std::string placeOf(const std::source_location& location);

// Stops the program with the error; never returns.
[[noreturn]] void fatalError(
    int code, const std::source_location& location = std::source_location::current());

// Stops the program with the error and an extra line saying what is wrong.
[[noreturn]] void fatalErrorWithDetail(
    int code, std::string detail,
    const std::source_location& location = std::source_location::current());

// The lines the report shows below the cursor's line: the message (and the detail,
// if any) and the module line "module=MIXDESK  at address XXXX:XXXX".
std::vector<std::string> fatalReportLines(const FatalError& error);

}  // namespace mixdesk
