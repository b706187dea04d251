// The typed-key decoder of the terminal: the bytes read from the terminal become keys
// as they arrive, however the terminal's writes cut them into reads. A UTF-8 character
// or an escape sequence whose end has not come yet is kept until it comes; after a
// short time it is given up (an unfinished character beeps, a lone ESC is the Escape
// key).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal_front_end.h"

namespace mixdesk {

// How long an unfinished UTF-8 character waits for its last bytes.
constexpr long long kUnfinishedCharacterMicros = 1'000'000;
// How long an ESC waits for the rest of an escape sequence before it is the Escape key.
constexpr long long kLoneEscapeMicros = 50'000;

class KeyDecoder {
 public:
  // The keys completed by these bytes, in order; an unfinished key at the end is kept.
  std::vector<KeyEvent> feed(std::string_view bytes, long long nowMicros);
  // Gives up an unfinished key that has waited too long: an unfinished character is
  // refused (the front end beeps), a lone ESC becomes the Escape key, a cut-short
  // escape sequence is dropped.
  std::vector<KeyEvent> expire(long long nowMicros);
  // When the unfinished key is given up (on the clock expire is given), -1 when there
  // is none.
  long long expiresAt() const;
  // The bytes of the unfinished key, empty when there is none.
  const std::string& pending() const { return pending_; }

 private:
  std::string pending_;
  long long since_ = 0;  // when the unfinished key's first byte came
};

}  // namespace mixdesk
