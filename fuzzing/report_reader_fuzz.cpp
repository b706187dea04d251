// Fuzzes the report file reader over arbitrary bytes: it gives charts or a ChartError,
// never anything else; every chart has a date and time of the report's form and seats
// whose names are valid UTF-8 without control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/report_reader.h"

namespace {

bool readable(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte < 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length - 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (const mixdesk::Chart& chart : mixdesk::parseReports(bytes, "ZASEKI.DAT")) {
      if (chart.date.size() != 10 || chart.time.size() != 8) __builtin_trap();
      for (const mixdesk::ChartSeat& seat : chart.seats) {
        if (!readable(seat.fullName) || !readable(seat.field)) __builtin_trap();
        if ((seat.kind == mixdesk::SeatKind::Taken) == seat.fullName.empty()) __builtin_trap();
      }
    }
  } catch (const mixdesk::ChartError&) {
  }
  return 0;
}
