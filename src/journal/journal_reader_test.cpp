// The journal read a line at a time: the same lines from the start, in place and from
// the end (line ends, end-of-file marks, a missing last line end, lines over the edges of
// the pieces read), the bound on a line, lines of other kinds skipped by the chooser, and
// files the door refuses.
//
// Known answers: the lines read from the end are compared with the same lines read from the
// start; the reasons are the reader's English (journal/journal_reader.cpp).
#include "journal/journal_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::WorkDirectory;
using testing::writeBytes;

std::vector<std::string> forwardTexts(JournalFile& journal) {
  std::vector<std::string> texts;
  JournalText line;
  while (journal.nextLine(line)) {
    EXPECT_EQ(line.lineNumber, static_cast<int>(texts.size()) + 1);
    texts.push_back(line.tooLong ? "<too long>" : line.text);
  }
  return texts;
}

// The lines as nextLineView gives them, read twice (rewind starts it again).
std::vector<std::string> viewTexts(JournalFile& journal) {
  std::vector<std::string> texts;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::string> read;
    int lineNumber = 0;
    std::string_view text;
    bool tooLong = false;
    journal.rewind();
    while (journal.nextLineView(lineNumber, text, tooLong)) {
      EXPECT_EQ(lineNumber, static_cast<int>(read.size()) + 1);
      read.push_back(tooLong ? "<too long>" : std::string(text));
    }
    if (pass == 1) {
      EXPECT_EQ(read, texts) << "read again";
    }
    texts = std::move(read);
  }
  return texts;
}

std::vector<std::string> backwardTexts(JournalFile& journal) {
  std::vector<std::string> texts;
  JournalText line;
  while (journal.previousLine(line)) {
    EXPECT_EQ(line.lineFromEnd, static_cast<int>(texts.size()) + 1);
    texts.insert(texts.begin(), line.tooLong ? "<too long>" : line.text);
  }
  return texts;
}

struct ReaderCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// Journals of every kind of line and line end, with the lines the readers give.
std::vector<ReaderCase> readerCases() {
  const std::string longLine(kMaxJournalLineBytes + 1, 'x');
  const std::string longestLine(kMaxJournalLineBytes, 'y');
  // The view reads 64 KiB at a time: lines that end at a piece's edge, or go on over it.
  constexpr std::size_t kPiece = 64 * 1024;
  const std::string a(kPiece - 2, 'a');
  const std::string b(kPiece - 1, 'b');
  const std::string c(kPiece, 'c');
  const std::string threePieces(2 * kPiece + 100, 'd');
  return {
      {"empty", "", {}},
      {"one line", "a\n", {"a"}},
      {"no last line end", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"empty lines are lines", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"a lone line end", "\n", {""}},
      {"end-of-file marks", "a\nb\n\x1a\x1a", {"a", "b"}},
      {"only marks", "\x1a", {}},
      {"a mark inside stays",
       "a\x1a"
       "b\n",
       {"a\x1a"
        "b"}},
      {"longer than a read", std::string(40000, 'z') + "\nq\n", {std::string(40000, 'z'), "q"}},
      {"the longest line", longestLine + "\nq", {longestLine, "q"}},
      {"a line over the bound", "a\n" + longLine + "\nb\n", {"a", "<too long>", "b"}},
      {"a line end as a piece's last byte", b + "\nq\n", {b, "q"}},
      {"a line end as a piece's first byte", c + "\nq\n", {c, "q"}},
      {"CR LF over a piece's edge", b + "\r\nq", {b, "q"}},
      {"CR LF at a piece's end", a + "\r\nq", {a, "q"}},
      {"a line over three pieces", "p\n" + threePieces + "\nq\n", {"p", threePieces, "q"}},
      {"a piece's last line without a line end", b, {b}},
      {"the longest line with CR LF", longestLine + "\r\nq\n", {longestLine, "q"}},
      {"a line over the bound with CR LF", longLine + "x\r\nq\n", {"<too long>", "q"}},
      {"a line over the bound last", "a\n" + longLine, {"a", "<too long>"}},
  };
}

TEST(JournalReader, ReadsTheSameLinesFromEitherEnd) {
  for (const ReaderCase& c : readerCases()) {
    WorkDirectory work;
    writeBytes(kJournalFileName, c.bytes);
    JournalFile forward;
    EXPECT_EQ(forwardTexts(forward), c.lines) << c.what;
    JournalFile viewed;
    EXPECT_EQ(viewTexts(viewed), c.lines) << c.what;
    JournalFile backward;
    EXPECT_EQ(backwardTexts(backward), c.lines) << c.what;
    JournalFile counted;
    EXPECT_EQ(counted.lineCount(), static_cast<int>(c.lines.size())) << c.what;
  }
}

// The lines of the journal read in the parts that start at `starts`, side by side: a line
// of each part in turn, as threads would read them.
std::vector<std::string> partTexts(JournalFile& journal, const std::vector<std::int64_t>& starts) {
  std::vector<JournalPart> parts;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    parts.emplace_back(starts[k], k + 1 < starts.size() ? starts[k + 1] : journal.textEnd());
  }
  std::vector<std::vector<std::string>> read(parts.size());
  for (bool more = true; more;) {
    more = false;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      std::string_view text;
      bool tooLong = false;
      if (!journal.nextLineIn(parts[k], text, tooLong)) continue;
      read[k].push_back(tooLong ? "<too long>" : std::string(text));
      more = true;
    }
  }
  std::vector<std::string> texts;
  for (const std::vector<std::string>& part : read)
    texts.insert(texts.end(), part.begin(), part.end());
  return texts;
}

// The places a journal is split at in the test below: every byte of a short one; of a
// long one the bytes about each line start, each line's middle and the edges of the
// pieces read.
std::vector<std::int64_t> splitPlaces(const std::string& bytes) {
  std::vector<std::int64_t> places;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size <= 4096) {
    for (std::int64_t at = 0; at <= size + 1; ++at) places.push_back(at);
    return places;
  }
  std::int64_t lineStart = 0;
  for (std::int64_t at = 0; at <= size; ++at) {
    if (at == size || bytes[static_cast<std::size_t>(at)] == '\n') {
      for (const std::int64_t near : {lineStart - 2, lineStart - 1, lineStart, lineStart + 1,
                                      (lineStart + at) / 2, at, at + 1}) {
        if (near >= 0) places.push_back(near);
      }
      lineStart = at + 1;
    }
  }
  for (std::int64_t edge = 64 * 1024; edge < size; edge += 64 * 1024) {
    places.insert(places.end(), {edge - 1, edge, edge + 1});
  }
  return places;
}

// Split anywhere, each place moved on to the next line start, the parts read side by side
// give together the lines of the whole, in two parts and in three.
TEST(JournalReader, PartsFromAnyPlaceGiveTheWholesLines) {
  for (const ReaderCase& c : readerCases()) {
    SCOPED_TRACE(c.what);
    WorkDirectory work;
    writeBytes(kJournalFileName, c.bytes);
    JournalFile journal;
    const std::vector<std::int64_t> places = splitPlaces(c.bytes);
    for (const std::int64_t at : places) {
      const std::vector<std::int64_t> starts = journal.partStarts({at});
      ASSERT_FALSE(starts.empty());
      EXPECT_EQ(starts[0], 0);
      if (starts.size() == 2) {
        // The first line start at the place or after it, within the text.
        const auto start = static_cast<std::size_t>(starts[1]);
        EXPECT_GE(starts[1], at);
        EXPECT_LT(starts[1], journal.textEnd());
        EXPECT_EQ(c.bytes[start - 1], '\n') << at;
        EXPECT_EQ(c.bytes.find('\n', static_cast<std::size_t>(std::max<std::int64_t>(at, 1) - 1)),
                  start - 1)
            << at;
      }
      ASSERT_EQ(partTexts(journal, starts), c.lines) << "split at " << at;
    }
    // Three parts, a place about each third and another anywhere.
    for (std::size_t i = 0; i < places.size(); i += 1 + places.size() / 64) {
      for (const std::int64_t other : {places[i] / 2, places[i] + 7, places[i] + 40000}) {
        const std::vector<std::int64_t> starts =
            journal.partStarts({std::min(places[i], other), std::max(places[i], other)});
        ASSERT_EQ(partTexts(journal, starts), c.lines) << places[i] << " and " << other;
      }
    }
  }
}

TEST(JournalReader, TheChooserSkipsLinesOfOtherKinds) {
  WorkDirectory work;
  // Seat changes a, b, c with lines of another kind between and after them; a damaged
  // line is a seat change that keeps its number.
  writeBytes(kJournalFileName,
             "a\n{\"kind\":\"note\",\"x\":1}\nb\n{\"kind\":\"seatChange\"}\n"
             "{\"kind\":\"note\"}\n");
  struct Case {
    long long n;
    int lineNumber;  // 0: none
    int seatChangeNumber;
    int previousLine;  // 0: none
  };
  const std::vector<Case> cases = {
      {1, 1, 1, 0},  {2, 3, 2, 1},  {3, 4, 3, 3}, {-1, 4, 3, 3},
      {-2, 3, 2, 1}, {-3, 1, 1, 0}, {4, 0, 0, 0}, {-4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    JournalFile journal;
    EXPECT_EQ(journal.seatChangeCount(), 3);
    int seatChanges = 0;
    auto chosen = findSeatChange(journal, c.n, true, seatChanges);
    ASSERT_EQ(chosen.has_value(), c.lineNumber != 0) << c.n;
    if (!chosen) {
      EXPECT_EQ(seatChanges, 3) << c.n;
      continue;
    }
    chosen->number(journal);
    EXPECT_EQ(chosen->line.lineNumber, c.lineNumber) << c.n;
    EXPECT_EQ(chosen->seatChangeNumber, c.seatChangeNumber) << c.n;
    EXPECT_EQ(chosen->previous ? chosen->previous->lineNumber : 0, c.previousLine) << c.n;
  }
  JournalFile journal;
  std::vector<int> seen, others;
  forEachSeatChange(
      journal, [&](const JournalLine& line) { seen.push_back(line.lineNumber); },
      [&](const JournalText& other) { others.push_back(other.lineNumber); });
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(others, (std::vector<int>{2, 5}));
}

TEST(JournalReader, SeatChangeNumbersAsTyped) {
  struct Case {
    const char* text;
    std::optional<long long> n;
  };
  const std::vector<Case> cases = {
      {"", -1},
      {"1", 1},
      {"-1", -1},
      {"0", 0},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
      {"-99999999999999999999", std::numeric_limits<long long>::min()},
      {"99999999999999999999", std::numeric_limits<long long>::max()},
      {"1x", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(seatChangeNumberOf(c.text), c.n) << c.text;
}

TEST(JournalReader, RefusesWhatIsNoRegularFileWithoutBlocking) {
  WorkDirectory work;
  ASSERT_EQ(mkfifo(kJournalFileName, 0600), 0);
  try {
    JournalFile journal;
    FAIL() << "a FIFO was opened";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::error_code(FileRule::NotRegular));
  }
  unlink(kJournalFileName);
  ASSERT_EQ(symlink("/dev/zero", kJournalFileName), 0);
  try {
    JournalFile journal;
    FAIL() << "a device was opened";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::error_code(FileRule::NotRegular));
  }
  unlink(kJournalFileName);
  try {
    JournalFile journal;
    FAIL() << "a missing journal was opened";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

TEST(JournalReader, TheLastLineOfAGigabyteJournalIsReadFromItsEnd) {
  WorkDirectory work;
  // A sparse file: a gigabyte of NUL bytes (one line over the bound), then a last line.
  {
    const int fd = open(kJournalFileName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1024LL * 1024 * 1024), 0);
    ASSERT_EQ(pwrite(fd, "\nlast\n", 6, 1024LL * 1024 * 1024), 6);
    close(fd);
  }
  JournalFile journal;
  int seatChanges = 0;
  const auto last = findSeatChange(journal, -1, false, seatChanges);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->line.error, parseJournalLine("last", 0).error);
  // Going on, the line before it is one over the bound, never held whole.
  JournalText line;
  ASSERT_TRUE(journal.previousLine(line));
  EXPECT_TRUE(line.tooLong);
  EXPECT_TRUE(line.text.empty());
}

}  // namespace
}  // namespace mixdesk

namespace mixdesk {
namespace {

// The count kept in the cache folder goes on from where it was when the journal only
// grew, and is rebuilt when the journal changed before that point.
TEST(JournalReader, TheKeptCountFollowsTheJournal) {
  WorkDirectory work;
  std::filesystem::create_directory("cache");
  setenv("XDG_CACHE_HOME", (work.path() / "cache").c_str(), 1);
  const std::string line(400, 'x');
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += line + "\n";
  writeBytes(kJournalFileName, bytes);
  {
    JournalFile journal;
    EXPECT_EQ(journal.lineCount(), 3000);
  }
  EXPECT_FALSE(std::filesystem::is_empty("cache/mixdesk"));
  // The counts of the bytes as they are, line by line.
  const auto counted = [](const std::string& text) {
    int lines = 0, seatChanges = 0;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      ++lines;
      if (journalLineKind(std::string_view(text).substr(at, end - at)) ==
          JournalLineKind::SeatChange) {
        ++seatChanges;
      }
      at = end + 1;
    }
    return std::pair(lines, seatChanges);
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
  };
  const std::vector<Case> cases = {
      {"grown", [](std::string& b) { b += "{\"kind\":\"note\"}\nlast"; }},
      {"the same", [](std::string&) {}},
      {"a line taken out", [](std::string& b) { b.erase(0, 401); }},
      {"grown again", [&](std::string& b) { b += "\n" + bytes.substr(0, 2 * 1024 * 1024); }},
      {"the line end before the kept point joined",
       [](std::string& b) { b[b.rfind('\n', b.size() - 2)] = 'y'; }},
      {"a line end 4 KiB before the kept point joined",
       [](std::string& b) { b[b.rfind('\n', b.size() - 2) - 4 * 1024 + 100] = 'y'; }},
      {"cut short", [](std::string& b) { b.resize(10 * 401); }},
  };
  for (const Case& c : cases) {
    c.change(bytes);
    writeBytes(kJournalFileName, bytes);
    JournalFile journal;
    const auto [lines, seatChanges] = counted(bytes);
    EXPECT_EQ(journal.lineCount(), lines) << c.what;
    EXPECT_EQ(journal.seatChangeCount(), seatChanges) << c.what;
  }
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace mixdesk
