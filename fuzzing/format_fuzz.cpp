// Fuzzes the number form: every finite float is written in at most 7 significant
// digits that read back to a value within the rounding of those digits, and the form
// of that value is the same text again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "services/fatal.h"
#include "services/number_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;
  std::string form = mixdesk::formatNumber(value);
  if (form.empty() || (form[0] != ' ' && form[0] != '-')) __builtin_trap();
  float back;
  try {
    back = mixdesk::parseNumber(form).value;
  } catch (const mixdesk::FatalError&) {
    // Rounding up to 7 digits can pass the largest float (3.402823E+38 is above it).
    if (std::fabs(value) < 3.4028e38f) __builtin_trap();
    return 0;
  }
  double error = std::fabs(static_cast<double>(back) - value);
  if (error > std::fabs(static_cast<double>(value)) * 6e-7 + 1e-45) __builtin_trap();
  if (mixdesk::formatNumber(back) != form) __builtin_trap();
  return 0;
}
