// Fuzzes the journal's lines of other kinds and the book of seat changes: any bytes, cut
// into lines, give records, hand changes, cancellations or reasons, never a crash; a
// hand change or cancellation read is written back to a line that reads the same; and
// the seating after the hand changes of every seat change keeps its seats on the grid.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_amendments.h"
#include "journal/journal_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<mixdesk::JournalLine> lines;
  int seatChanges = 0;
  for (std::size_t at = 0; at <= bytes.size() && lines.size() < 64;) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    mixdesk::JournalLine line =
        mixdesk::parseJournalLine(bytes.substr(at, end - at), static_cast<int>(lines.size()) + 1);
    if (line.kind.empty()) line.number = ++seatChanges;
    if ((line.record.has_value() || line.amendment.has_value()) == !line.error.empty())
      __builtin_trap();
    if (line.amendment) {
      const std::string written = mixdesk::amendmentTextOf(*line.amendment);
      std::string error;
      const auto again = mixdesk::parseAmendment(written, error);
      if (!again || !(*again == *line.amendment)) __builtin_trap();
      if (mixdesk::amendmentTextOf(*again) != written) __builtin_trap();
    }
    lines.push_back(std::move(line));
    at = end + 1;
  }
  const mixdesk::JournalBook book(lines);
  for (const mixdesk::SeatChangeEntry& entry : book.seatChanges()) {
    if (!entry.line->record) continue;
    mixdesk::MovedByHand moved{};
    const mixdesk::JournalRecord after = mixdesk::seatingAfterHandChanges(entry, &moved);
    if (after.students.size() != entry.line->record->students.size()) __builtin_trap();
    for (std::size_t k = 0; k < after.students.size(); ++k) {
      const int seat = after.students[k].seat;
      if (seat != entry.line->record->students[k].seat && (seat < 0 || seat > 55)) __builtin_trap();
    }
  }
  for (long n = -3; n <= 3; ++n) {
    const mixdesk::SeatChangeEntry* entry = book.find(n);
    if (entry != nullptr && n < 0 && entry->cancelled()) __builtin_trap();
  }
  return 0;
}
