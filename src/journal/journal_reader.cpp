#include "journal/journal_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cli/i18n.h"
#include "journal/journal.h"
#include "journal/journal_amendments.h"

namespace mixdesk {
namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::string_view kKindStart = R"({"kind":")";
constexpr std::string_view kSeatChangeKind = "seatChange";
// Enough of a line's start to tell its kind.
constexpr std::size_t kKindPrefix = 64;

void dropCarriageReturn(std::string& text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
}

}  // namespace

std::string journalLineKindName(std::string_view text) {
  // Only the line's start is looked at, as the count of the lines does: a name that does
  // not end there makes no kind.
  text = text.substr(0, kKindPrefix);
  if (!text.starts_with(kKindStart)) return {};
  text.remove_prefix(kKindStart.size());
  const auto quote = text.find('"');
  if (quote == std::string_view::npos) return {};
  const std::string_view name = text.substr(0, quote);
  return name == kSeatChangeKind ? std::string() : std::string(name);
}

JournalLineKind journalLineKind(std::string_view text) {
  return journalLineKindName(text).empty() ? JournalLineKind::SeatChange : JournalLineKind::Other;
}

JournalFile::JournalFile(const std::string& path) : file_(path, 0) {
  end_ = file_.size();
  // End-of-file marks that a tool of the console's days put at the end are no line.
  char tail[512];
  while (end_ > 0) {
    const std::int64_t from =
        std::max<std::int64_t>(0, end_ - static_cast<std::int64_t>(sizeof tail));
    const std::size_t got = file_.readAt(from, tail, static_cast<std::size_t>(end_ - from));
    if (got != static_cast<std::size_t>(end_ - from)) {
      end_ = from + static_cast<std::int64_t>(got);
      continue;
    }
    std::size_t keep = got;
    while (keep > 0 && tail[keep - 1] == kEndOfFileMark) --keep;
    end_ = from + static_cast<std::int64_t>(keep);
    if (keep > 0) break;
  }
  // The last line's line end is no line of its own.
  backwardAt_ = end_;
  if (end_ > 0) {
    char last = 0;
    if (file_.readAt(end_ - 1, &last, 1) == 1 && last == '\n') backwardAt_ = end_ - 1;
  }
  if (end_ == 0) backwardAt_ = -1;
}

bool JournalFile::nextLine(JournalText& line) {
  if (forwardAt_ >= end_) return false;
  line = JournalText{};
  line.lineNumber = ++forwardNumber_;
  char chunk[16 * 1024];
  for (;;) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(sizeof chunk), end_ - forwardAt_));
    if (want == 0) break;
    const std::size_t got = file_.readAt(forwardAt_, chunk, want);
    if (got == 0) {
      end_ = forwardAt_;  // the file was cut short while read
      break;
    }
    const char* newline = static_cast<const char*>(std::memchr(chunk, '\n', got));
    const std::size_t take = newline != nullptr ? static_cast<std::size_t>(newline - chunk) : got;
    if (!line.tooLong) {
      if (line.text.size() + take > kMaxJournalLineBytes + 1) {
        line.tooLong = true;
        line.text.clear();
        line.text.shrink_to_fit();
      } else {
        line.text.append(chunk, take);
      }
    }
    forwardAt_ += static_cast<std::int64_t>(take);
    if (newline != nullptr) {
      ++forwardAt_;
      break;
    }
  }
  dropCarriageReturn(line.text);
  if (line.text.size() > kMaxJournalLineBytes) {
    line.tooLong = true;
    line.text.clear();
  }
  return true;
}

namespace {

// What nextLineView reads at a time. Small enough that the bytes read are still in the
// processor's cache when the lines are looked at: reads of 1 MiB made a pass about three
// times slower than reads of 64 KiB.
constexpr std::size_t kViewChunk = 64 * 1024;
constexpr unsigned kPiecesPerSignalCheck = 16;
}  // namespace

void JournalFile::rewind() {
  viewStarted_ = false;
  viewNumber_ = 0;
}

bool JournalFile::nextLineView(int& lineNumber, std::string_view& text, bool& tooLong) {
  if (!viewStarted_) {
    view_.restart(0, end_);
    viewStarted_ = true;
  }
  const bool got = view_.next(file_, text, tooLong);
  end_ = std::min(end_, view_.end());  // the file was cut short while read
  if (got) lineNumber = ++viewNumber_;
  return got;
}

std::int64_t JournalFile::lineStartFrom(std::int64_t at) {
  if (at <= 0) return 0;
  // The line end before `at`, or the first one after it.
  char bytes[4096];
  for (std::int64_t from = at - 1; from < end_;) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(sizeof bytes), end_ - from));
    const std::size_t got = file_.readAt(from, bytes, want);
    if (got == 0) break;
    if (const void* newline = std::memchr(bytes, '\n', got); newline != nullptr) {
      return std::min(end_, from + (static_cast<const char*>(newline) - bytes) + 1);
    }
    from += static_cast<std::int64_t>(got);
  }
  return end_;
}

std::vector<std::int64_t> JournalFile::partStarts(const std::vector<std::int64_t>& places) {
  std::vector<std::int64_t> starts = {0};
  for (const std::int64_t at : places) {
    const std::int64_t start = lineStartFrom(at);
    if (start > starts.back() && start < end_) starts.push_back(start);
  }
  return starts;
}

void JournalPart::restart(std::int64_t from, std::int64_t to) {
  piece_ = {};
  piecesRead_ = 0;
  viewAt_ = from;
  readAt_ = from;
  end_ = to;
}

void JournalPart::nextPiece(InputFile& file) {
  if (pieceBytes_.empty()) pieceBytes_.resize(kViewChunk);
  const auto want = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(kViewChunk), end_ - readAt_));
  // An end signal is listened for before every 16th piece (1 MiB): a system call for
  // each piece was a few per cent of a pass.
  const std::size_t got =
      file.readAt(readAt_, pieceBytes_.data(), want, piecesRead_++ % kPiecesPerSignalCheck == 0);
  if (got == 0) end_ = readAt_;  // the file was cut short while read
  readAt_ += static_cast<std::int64_t>(got);
  piece_ = std::string_view(pieceBytes_.data(), got);
}

bool JournalPart::next(InputFile& file, std::string_view& text, bool& tooLong) {
  if (viewAt_ >= end_) return false;
  tooLong = false;
  if (piece_.empty()) nextPiece(file);
  // The line's bytes up to a line end in the piece, or to the piece's end and on into
  // the next ones (those gathered, until the line is longer than any record).
  bool gathered = false;
  line_.clear();
  std::int64_t length = 0;
  for (;;) {
    const auto* newline =
        piece_.empty() ? nullptr
                       : static_cast<const char*>(std::memchr(piece_.data(), '\n', piece_.size()));
    if (newline != nullptr || readAt_ >= end_) {
      const std::size_t part =
          newline != nullptr ? static_cast<std::size_t>(newline - piece_.data()) : piece_.size();
      if (!gathered) {
        text = piece_.substr(0, part);
      } else {
        if (!tooLong && line_.size() + part > kMaxJournalLineBytes + 1) {
          tooLong = true;
        } else if (!tooLong) {
          line_.append(piece_.data(), part);
        }
        text = line_;
      }
      length += static_cast<std::int64_t>(part);
      piece_.remove_prefix(std::min(piece_.size(), part + 1));
      viewAt_ += length + (newline != nullptr ? 1 : 0);
      break;
    }
    if (!tooLong && line_.size() + piece_.size() > kMaxJournalLineBytes + 1) {
      // Longer than any record: passed, to its line end.
      tooLong = true;
      line_.clear();
    } else if (!tooLong) {
      line_.append(piece_);
    }
    gathered = true;
    length += static_cast<std::int64_t>(piece_.size());
    nextPiece(file);
  }
  if (!text.empty() && text.back() == '\r' && !tooLong) text.remove_suffix(1);
  if (tooLong || text.size() > kMaxJournalLineBytes) {
    tooLong = true;
    text = {};
  }
  return true;
}

namespace {

// The bytes before the kept point that must be as they were, compared by their hash.
constexpr std::int64_t kCheckBytes = 4096;
// A count worth keeping: the scan it saves is longer than this.
constexpr std::int64_t kWorthKeeping = 1024 * 1024;

// The name of the kept count of a journal file, in the user's cache folder.
std::string hashOf(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ULL;
  return std::to_string(hash);
}

std::string countCacheName(const struct stat& status) {
  return "journal-" + std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino);
}

}  // namespace

// The count of lines up to a line start is kept in the user's cache folder (under the
// journal's device and inode), with a hash of the 4 KiB before that point: a later count
// goes on from there when the journal still holds those bytes there (it only grew, as
// the appends make it), and starts again from the beginning when not. An editor's save
// makes a new file (another inode) and so a new count; what it cannot see is an edit in
// place, keeping the inode, that changes line ends more than 4 KiB before the point.
void JournalFile::countLines() {
  if (lineCount_ >= 0) return;
  int lines = 0, seatChanges = 0;
  std::int64_t from = 0;
  const std::string cacheName = countCacheName(file_.status());
  if (const std::optional<std::string> kept = readCacheFile(cacheName)) {
    long long at = 0;
    int keptLines = 0, keptSeatChanges = 0;
    char check[32] = {};
    if (std::sscanf(kept->c_str(), "mixdesk journal count 3 %lld %d %d %31s", &at, &keptLines,
                    &keptSeatChanges, check) == 4 &&
        at > 0 && at <= end_) {
      std::string now(static_cast<std::size_t>(std::min<std::int64_t>(at, kCheckBytes)), '\0');
      if (file_.readAt(at - static_cast<std::int64_t>(now.size()), now.data(), now.size()) ==
              now.size() &&
          hashOf(now) == check && now.back() == '\n') {
        from = at;
        lines = keptLines;
        seatChanges = keptSeatChanges;
      }
    }
  }
  std::int64_t lastLineStart = from;
  // The start of the line being passed, enough to tell its kind.
  std::string start;
  bool inLine = false;
  // A line too long to read is a damaged seat change line, as the readers take it.
  auto tooLong = [&](std::int64_t lineEnd) {
    const std::int64_t length = lineEnd - lastLineStart;
    if (length <= static_cast<std::int64_t>(kMaxJournalLineBytes)) return false;
    if (length > static_cast<std::int64_t>(kMaxJournalLineBytes) + 1) return true;
    char last = 0;
    return file_.readAt(lineEnd - 1, &last, 1) != 1 || last != '\r';
  };
  auto endLine = [&](std::int64_t lineEnd) {
    ++lines;
    if (journalLineKind(start) == JournalLineKind::SeatChange || tooLong(lineEnd)) ++seatChanges;
    start.clear();
    inLine = false;
  };
  std::vector<char> chunk(kChunk);
  for (std::int64_t at = from; at < end_;) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), end_ - at));
    const std::size_t got = file_.readAt(at, chunk.data(), want);
    if (got == 0) break;
    const char* from = chunk.data();
    const char* const stop = chunk.data() + got;
    const std::int64_t chunkStart = at;
    while (from < stop) {
      if (start.size() < kKindPrefix) {
        const auto room = std::min<std::size_t>(kKindPrefix - start.size(),
                                                static_cast<std::size_t>(stop - from));
        const void* newlineInStart = std::memchr(from, '\n', room);
        const std::size_t take =
            newlineInStart != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(newlineInStart) - from)
                : room;
        start.append(from, take);
      }
      const char* newline = static_cast<const char*>(std::memchr(from, '\n', stop - from));
      if (newline == nullptr) {
        inLine = true;
        break;
      }
      endLine(chunkStart + (newline - chunk.data()));
      from = newline + 1;
      lastLineStart = chunkStart + (from - chunk.data());
    }
    at += static_cast<std::int64_t>(got);
  }
  const int linesToStart = lines, seatChangesToStart = seatChanges;
  if (inLine) endLine(end_);
  lineCount_ = lines;
  seatChangeCount_ = seatChanges;
  if (lastLineStart - from > kWorthKeeping) {
    std::string check(static_cast<std::size_t>(std::min<std::int64_t>(lastLineStart, kCheckBytes)),
                      '\0');
    if (file_.readAt(lastLineStart - static_cast<std::int64_t>(check.size()), check.data(),
                     check.size()) == check.size()) {
      writeCacheFile(cacheName, "mixdesk journal count 3 " + std::to_string(lastLineStart) + " " +
                                    std::to_string(linesToStart) + " " +
                                    std::to_string(seatChangesToStart) + " " + hashOf(check) +
                                    "\n");
    }
  }
}

int JournalFile::lineCount() {
  countLines();
  return lineCount_;
}

int JournalFile::seatChangeCount() {
  countLines();
  return seatChangeCount_;
}

bool JournalFile::previousLine(JournalText& line) {
  if (backwardAt_ < 0) return false;
  line = JournalText{};
  line.lineFromEnd = ++backwardNumber_;
  // The line ends at backwardAt_ (the line end after it, if any, already passed): its
  // start is after the line end before it.
  std::int64_t at = backwardAt_;
  std::size_t length = 0;
  char chunk[16 * 1024];
  bool found = false;
  while (at > 0 && !found) {
    const std::int64_t from =
        std::max<std::int64_t>(0, at - static_cast<std::int64_t>(sizeof chunk));
    const auto want = static_cast<std::size_t>(at - from);
    const std::size_t got = file_.readAt(from, chunk, want);
    if (got != want) throw std::system_error(EIO, std::generic_category(), file_.name());
    std::size_t start = 0;
    if (const void* newline = memrchr(chunk, '\n', got); newline != nullptr) {
      start = static_cast<std::size_t>(static_cast<const char*>(newline) - chunk) + 1;
      found = true;
    }
    const std::size_t take = got - start;
    length += take;
    if (length <= kMaxJournalLineBytes + 1) {
      line.text.insert(0, chunk + start, take);
    } else if (!line.tooLong) {
      line.tooLong = true;
      line.text.clear();
      line.text.shrink_to_fit();
    }
    at = from + static_cast<std::int64_t>(start);
  }
  // `at` is the line's start; the line end before it (if any) is at at - 1, and the
  // line before ends there.
  backwardAt_ = found ? at - 1 : -1;
  dropCarriageReturn(line.text);
  if (line.text.size() > kMaxJournalLineBytes) {
    line.tooLong = true;
    line.text.clear();
  }
  return true;
}

JournalLine parseJournalText(const JournalText& text) {
  if (text.tooLong) {
    JournalLine line;
    line.lineNumber = text.lineNumber;
    line.error = tr("a line too long for a journal record");
    return line;
  }
  return parseJournalLine(text.text, text.lineNumber);
}

JournalLine readJournalLine(const JournalText& text, int& seatChanges) {
  JournalLine line = parseJournalText(text);
  if (const std::string kind = journalLineKindName(text.text); !kind.empty()) {
    // A line of another kind: a hand change or a cancellation (parsed above), or a
    // kind of a later mixdesk, skipped with a note.
    line.kind = kind;
    if (!line.amendment && line.error.empty()) line.record.reset();
    if (!isAmendmentKind(kind)) {
      line.record.reset();
      line.unknownKind = true;
      line.error = std::string(tr("a kind of line this mixdesk does not know: ")) + kind;
    }
  } else {
    // A seat change line (a damaged one too) keeps its place in the numbering.
    if (!line.kind.empty()) {
      line.kind.clear();
      line.amendment.reset();
      line.unknownKind = false;
      line.error = tr("not a journal record: its \"kind\" does not stand first");
    }
    line.number = ++seatChanges;
  }
  return line;
}

std::vector<JournalLine> readJournal(const std::string& path) {
  JournalFile journal(path);
  std::vector<JournalLine> lines;
  JournalText text;
  int seatChanges = 0;
  while (journal.nextLine(text)) lines.push_back(readJournalLine(text, seatChanges));
  return lines;
}

void forEachSeatChange(JournalFile& journal, const std::function<void(const JournalLine&)>& each,
                       const std::function<void(const JournalText&)>& other) {
  JournalText text;
  while (journal.nextLine(text)) {
    if (journalLineKind(text.text) == JournalLineKind::Other) {
      if (other) other(text);
      continue;
    }
    each(parseJournalText(text));
  }
}

void ChosenSeatChange::number(JournalFile& journal) {
  if (seatChangeFromEnd == 0) return;
  const int lines = journal.lineCount();
  line.lineNumber = lines + 1 - lineFromEnd;
  if (previous) previous->lineNumber = lines + 1 - previousFromEnd;
  seatChangeNumber = journal.seatChangeCount() + 1 - seatChangeFromEnd;
  seatChangeFromEnd = 0;
}

std::optional<long long> seatChangeNumberOf(std::string_view text) {
  if (text.empty()) return -1;
  long long n = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, n);
  if (error == std::errc::result_out_of_range && at == end) {
    // A number beyond every journal: out of range, not "not a number".
    return text.front() == '-' ? std::numeric_limits<long long>::min()
                               : std::numeric_limits<long long>::max();
  }
  if (error != std::errc() || at != end) return std::nullopt;
  return n;
}

std::optional<ChosenSeatChange> findSeatChange(JournalFile& journal, long long n, bool withPrevious,
                                               int& seatChanges) {
  seatChanges = 0;
  JournalText text;
  if (n < 0) {
    // From the end: the -n-th seat change line from the end, then the one before it.
    long long fromEnd = 0;
    std::optional<ChosenSeatChange> chosen;
    while (journal.previousLine(text)) {
      if (journalLineKind(text.text) == JournalLineKind::Other) continue;
      ++fromEnd;
      if (chosen) {
        chosen->previous = parseJournalText(text);
        chosen->previousFromEnd = text.lineFromEnd;
        break;
      }
      if (n == -fromEnd) {
        chosen.emplace();
        chosen->line = parseJournalText(text);
        chosen->lineFromEnd = text.lineFromEnd;
        if (!withPrevious) break;
      }
    }
    if (!chosen) {
      seatChanges = static_cast<int>(fromEnd);
      return std::nullopt;
    }
    chosen->seatChangeFromEnd = static_cast<int>(fromEnd) - (chosen->previous ? 1 : 0);
    return chosen;
  }
  if (n == 0) {
    long long count = 0;
    while (journal.nextLine(text)) {
      if (journalLineKind(text.text) == JournalLineKind::SeatChange) ++count;
    }
    seatChanges = static_cast<int>(count);
    return std::nullopt;
  }
  long long count = 0;
  std::optional<JournalText> previous;
  while (journal.nextLine(text)) {
    if (journalLineKind(text.text) == JournalLineKind::Other) continue;
    if (++count == n) {
      ChosenSeatChange chosen;
      chosen.line = parseJournalText(text);
      chosen.seatChangeNumber = static_cast<int>(count);
      if (withPrevious && previous) chosen.previous = parseJournalText(*previous);
      return chosen;
    }
    if (withPrevious) previous = std::move(text);
  }
  seatChanges = static_cast<int>(count);
  return std::nullopt;
}

}  // namespace mixdesk
