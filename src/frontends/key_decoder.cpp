/*
 * Gathers terminal bytes in pending_, lets takeTypedAhead remove the finished keys, and times the
 * remainder from since_ so that expire can give it up.
 */
#include "frontends/key_decoder.h"

namespace mixdesk {

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, long long nowMicros) {
  if (pending_.empty()) since_ = nowMicros;
  const std::size_t before = pending_.size() + bytes.size();
  pending_ += bytes;
  std::vector<KeyEvent> events = takeTypedAhead(pending_);
  // What is left began in these bytes when anything before it was taken.
  if (!pending_.empty() && pending_.size() < before) since_ = nowMicros;
  return events;
}

long long KeyDecoder::expiresAt() const {
  if (pending_.empty()) return -1;
  const bool escape = pending_.front() == '\x1B';
  return since_ + (escape ? kLoneEscapeMicros : kUnfinishedCharacterMicros);
}

std::vector<KeyEvent> KeyDecoder::expire(long long nowMicros) {
  std::vector<KeyEvent> events;
  if (pending_.empty()) return events;
  const bool escape = pending_.front() == '\x1B';
  if (nowMicros < expiresAt()) return events;
  if (!escape) {
    events.push_back({KeyEvent::Kind::Refused, {}});
  } else if (pending_.size() == 1) {
    events.push_back({KeyEvent::Kind::Key, "\x1B"});
  }
  // A cut sequence such as ESC [ 1 adds no event but is cleared too, so it cannot join the next
  // key.
  pending_.clear();
  return events;
}

}  // namespace mixdesk
