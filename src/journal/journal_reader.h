// Reading the journal "ZASEKI.JSONL" one line at a time, from its start or from its end,
// through the class folder's door: memory holds one line (at most kMaxJournalLineBytes),
// whatever the journal's length, and a line is parsed only when it is wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal_record.h"
#include "services/class_folder.h"

namespace mixdesk {

// The longest journal line read: a record of 60 students with the largest rules file is
// far shorter. A longer line is a damaged line (its text is not kept).
inline constexpr std::size_t kMaxJournalLineBytes = 1024 * 1024;

// One line of the journal as it stands in the file, without its line end (LF or CR LF).
struct JournalText {
  int lineNumber = 0;   // from 1; 0 for a line read from the end (not counted yet)
  int lineFromEnd = 0;  // for a line read from the end: 1 the last line
  std::string text;     // empty when tooLong
  bool tooLong = false;
};

// What a line is, decided from its text alone without parsing it: a seat change (also a
// damaged line, which keeps its place in the numbering) or a line of another kind, one
// that begins {"kind":"NAME" with a NAME other than "seatChange".
enum class JournalLineKind { SeatChange, Other };
JournalLineKind journalLineKind(std::string_view text);
// The NAME of a line of another kind ("" for a seat change line).
std::string journalLineKindName(std::string_view text);

// A part of the journal's text, from a line start to a line start (or the text's end),
// read a line at a time in place as JournalFile::nextLineView reads the whole: parts read
// side by side (each on a thread of its own, on the same open file) give together exactly
// the lines of the whole. Each holds its own piece of the file.
class JournalPart {
 public:
  JournalPart() = default;
  JournalPart(std::int64_t from, std::int64_t to) { restart(from, to); }
  // Reads [from, to) from its start again (the piece's storage kept).
  void restart(std::int64_t from, std::int64_t to);
  // The part's next line from `file`, as the bytes of the part's buffer: text is valid
  // until the next call (empty when tooLong); false after the last.
  bool next(InputFile& file, std::string_view& text, bool& tooLong);
  // Where the part ends: sooner than asked when the file was cut short while read.
  std::int64_t end() const { return end_; }

 private:
  void nextPiece(InputFile& file);
  std::vector<char> pieceBytes_;
  unsigned piecesRead_ = 0;
  std::string_view piece_;   // the rest of the current piece
  std::string line_;         // a line that goes on into the next piece, gathered
  std::int64_t viewAt_ = 0;  // where the next line starts
  std::int64_t readAt_ = 0;  // where the next piece starts
  std::int64_t end_ = 0;
};

// The journal file, open to read. The constructor throws std::system_error naming the
// file (no_such_file_or_directory when it is missing, or a FileRule it breaks); reads
// throw std::system_error, or Terminated when an end signal waits.
class JournalFile {
 public:
  explicit JournalFile(const std::string& path = kJournalFileName);

  // The next line from the start; false after the last.
  bool nextLine(JournalText& line);
  // The line before the last one previousLine gave (the last line at first); false
  // before the first. Its number is not known (lineFromEnd says where it is).
  bool previousLine(JournalText& line);
  // The next line from the start, as the bytes of the file's buffer: text is valid until
  // the next call (empty when tooLong). For the readers that look at every line and keep
  // none: no line is copied. Apart from nextLine's reading; rewind() starts it again.
  bool nextLineView(int& lineNumber, std::string_view& text, bool& tooLong);
  void rewind();
  // The first line start at `at` or after it (the text's end when there is none): where
  // a part of the journal may begin.
  std::int64_t lineStartFrom(std::int64_t at);
  // Where the parts of the text split at `places` start, each place moved on to the next
  // line start: 0 first, then in order, none twice and none at the end (no part empty).
  std::vector<std::int64_t> partStarts(const std::vector<std::int64_t>& places);
  // The end of the text (before any end-of-file marks).
  std::int64_t textEnd() const { return end_; }
  // The next line of `part`, one of this journal's, as JournalPart::next reads it; safe on
  // several threads at once, each with its own part.
  bool nextLineIn(JournalPart& part, std::string_view& text, bool& tooLong) {
    return part.next(file_, text, tooLong);
  }
  // The number of lines, and of seat change lines among them (counted once, from the
  // lines' starts).
  int lineCount();
  int seatChangeCount();

 private:
  void countLines();
  InputFile file_;
  std::int64_t end_ = 0;  // the end of the text: end-of-file marks (0x1A) are no line
  // Forward reading.
  std::int64_t forwardAt_ = 0;
  int forwardNumber_ = 0;
  // Backward reading: the next line ends at backwardAt_ (-1: no line is left).
  std::int64_t backwardAt_ = -1;
  int backwardNumber_ = 0;
  int lineCount_ = -1;
  int seatChangeCount_ = -1;
  // The reading of nextLineView: the whole text as one part.
  JournalPart view_;
  bool viewStarted_ = false;
  int viewNumber_ = 0;
};

// The record of a line, or why it is not one (too long, not JSON, not a record).
JournalLine parseJournalText(const JournalText& text);

// A line of the journal as the readers take it: a seat change line (damaged or not)
// numbered one more than seatChanges, which it counts; a hand change or a cancellation;
// or a line of a kind this program does not know (unknownKind, with an error).
JournalLine readJournalLine(const JournalText& text, int& seatChanges);

// Every line of the journal file in order, parsed (lines of other kinds given with an
// error saying so). Throws as JournalFile does.
std::vector<JournalLine> readJournal(const std::string& path);

// Calls `each` with every seat change line of the journal in order, parsed, memory
// bounded by one line; `other` (when given) with each line of another kind. Throws as
// JournalFile does.
void forEachSeatChange(JournalFile& journal, const std::function<void(const JournalLine&)>& each,
                       const std::function<void(const JournalText&)>& other = {});

// Seat change N as asked on a command line: 1 is the first, -1 the last, "" the last.
// Nothing when the text is not a whole number.
std::optional<long long> seatChangeNumberOf(std::string_view text);

// Seat change `n` of the journal (1 the first, -1 the last) among its seat change lines,
// found without parsing the others: from the end for negative numbers, from the start
// for positive ones. `seatChanges` is set to the number of seat changes when there is
// no such seat change (0 and numbers beyond the journal, whatever their size).
// Found from the end, the line numbers and seatChangeNumber are 0 until number() counts
// them (a scan of the lines' starts), which only the commands that show them need.
struct ChosenSeatChange {
  JournalLine line;  // parsed; line.record empty (and line.error set) when damaged
  int seatChangeNumber = 0;
  // The seat change line before it, parsed, when asked for and there is one.
  std::optional<JournalLine> previous;
  // Fills the numbers of a seat change found from the end.
  void number(JournalFile& journal);
  int seatChangeFromEnd = 0;
  int lineFromEnd = 0;
  int previousFromEnd = 0;
};
std::optional<ChosenSeatChange> findSeatChange(JournalFile& journal, long long n, bool withPrevious,
                                               int& seatChanges);

}  // namespace mixdesk
