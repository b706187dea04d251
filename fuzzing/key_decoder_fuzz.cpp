// Fuzzes the typed-key decoder with terminal bytes cut into pieces at the places the
// data chooses: fed piece by piece, the keys are the same as from all the bytes at
// once (no key lost or changed where a character or sequence ends in a later piece),
// and giving up what is left at the end never crashes and leaves nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: how many bytes each piece has at most (1..16).
  const std::size_t pieceMax = data[0] % 16 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole = bytes;
  const std::vector<mixdesk::KeyEvent> expected = mixdesk::takeTypedAhead(whole);

  mixdesk::KeyDecoder decoder;
  std::vector<mixdesk::KeyEvent> got;
  long long now = 0;
  for (std::size_t at = 0, piece = 0; at < bytes.size(); at += piece) {
    // Piece lengths vary with the bytes themselves, 1..pieceMax.
    piece =
        std::min(bytes.size() - at,
                 static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) % pieceMax + 1);
    for (const auto& event : decoder.feed(std::string_view(bytes).substr(at, piece), now)) {
      got.push_back(event);
    }
    now += 1;  // far less than any waiting time: nothing is given up
    if (!decoder.expire(now).empty()) __builtin_trap();
  }
  if (got != expected) __builtin_trap();
  if (decoder.pending() != whole) __builtin_trap();
  const auto last = decoder.expire(now + mixdesk::kUnfinishedCharacterMicros);
  if (!decoder.pending().empty() || last.size() > 1) __builtin_trap();
  return 0;
}
