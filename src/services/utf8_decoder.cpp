#include "services/utf8_decoder.h"

#include <cstdint>

namespace mixdesk {

namespace {

// The bytes a lead byte takes and the range its second byte must lie in: the narrower
// ranges after E0, ED, F0 and F4 keep out overlong forms, surrogates and code points
// above U+10FFFF.
struct LeadForm {
  std::size_t length;
  std::uint8_t secondLow;
  std::uint8_t secondHigh;
};

LeadForm leadForm(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Char decodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Char::Status::Incomplete, 0, 0};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const LeadForm form = leadForm(lead);
  if (form.length == 0) return {Utf8Char::Status::Invalid, 0, 1};
  char32_t codePoint = form.length == 1 ? lead : lead & (0x7F >> form.length);
  for (std::size_t i = 1; i < form.length; ++i) {
    if (i >= bytes.size()) return {Utf8Char::Status::Incomplete, 0, 0};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    const std::uint8_t low = i == 1 ? form.secondLow : 0x80;
    const std::uint8_t high = i == 1 ? form.secondHigh : 0xBF;
    if (next < low || next > high) return {Utf8Char::Status::Invalid, 0, 1};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {Utf8Char::Status::Complete, codePoint, form.length};
}

}  // namespace mixdesk
