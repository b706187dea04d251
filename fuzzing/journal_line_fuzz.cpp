// Fuzzes the journal's line reader: any bytes give a record or the reason they are none,
// never a crash; and a record read is written back to a line that reads as the same
// record and the same text again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "journal/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mixdesk::JournalLine line = mixdesk::parseJournalLine(text, 1);
  // A line is a record, a hand change or a cancellation, or why it is none of them.
  if ((line.record.has_value() || line.amendment.has_value()) == !line.error.empty())
    __builtin_trap();
  if (line.record && line.amendment) __builtin_trap();
  if (!line.record) return 0;
  const std::string written = mixdesk::journalTextOf(*line.record);
  const mixdesk::JournalLine again = mixdesk::parseJournalLine(written, 1);
  if (!again.record || !(*again.record == *line.record)) __builtin_trap();
  if (mixdesk::journalTextOf(*again.record) != written) __builtin_trap();
  return 0;
}
