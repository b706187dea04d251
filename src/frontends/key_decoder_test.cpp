/*
 * Plays timed reads into a KeyDecoder and compares the keys that come out of each. Every read
 * calls feed and then expire with the same clock value, so a key completed in time is taken before
 * the wait is judged. Times are written in milliseconds and converted to the decoder's
 * microseconds.
 */
#include "frontends/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/special_keys.h"

namespace mixdesk {
namespace {

KeyEvent key(std::string_view text) {
  return {KeyEvent::Kind::Key, std::string(text)};
}
const KeyEvent kBeep{KeyEvent::Kind::Refused, {}};

// One read from the terminal (or, with empty bytes, a look at the clock only) and the
// keys it gives.
struct Read {
  long long atMillis;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

TEST(KeyDecoder, KeysCutAcrossReadsComeWholeOrAreGivenUpAfterAWhile) {
  struct Case {
    const char* comment;
    std::vector<Read> reads;
  };
  // The limits are tested on both sides: an unfinished character is still kept at 999 ms and beeps
  // at 1000, and a lone ESC is kept at 49 ms and becomes a key at 50.
  const std::vector<Case> cases = {
      {"あ cut after two bytes, the rest 300 ms later with B",
       {{0, "A\xE3\x81", {key("A")}},
        {300,
         "\x82"
         "B",
         {key("あ"), key("B")}}}},
      {"い byte by byte, 50 ms apart",
       {{0, "\xE3", {}}, {50, "\x81", {}}, {100, "\x84", {key("い")}}}},
      {"a character whose end never comes beeps and goes; the next key is kept",
       {{0, "\xE3\x81", {}}, {999, "", {}}, {1000, "", {kBeep}}, {1001, "B", {key("B")}}}},
      {"the wait starts when the character's first byte came, not the read before",
       {{0, "a", {key("a")}}, {900, "b\xE3", {key("b")}}, {1800, "\x81\x82", {key("あ")}}}},
      {"a cut escape sequence is completed", {{0, "\x1B[", {}}, {10, "A", {key(kKeyUp)}}}},
      {"ESC alone is the Escape key once nothing follows",
       {{0, "\x1B", {}}, {49, "", {}}, {50, "", {key("\x1B")}}}},
      {"an unfinished sequence is dropped without a beep",
       {{0, "\x1B[1", {}}, {50, "", {}}, {51, "x", {key("x")}}}},
      {"a broken character is skipped, what follows kept",
       {{0,
         "\xE3"
         "B",
         {key("B")}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    // One decoder serves all reads of a case, since the unfinished bytes must carry over between
    // them.
    KeyDecoder decoder;
    for (const Read& read : c.reads) {
      const long long now = read.atMillis * 1000;
      // Empty bytes take nothing and leave the start time of an unfinished key unchanged.
      std::vector<KeyEvent> keys = decoder.feed(read.bytes, now);
      for (const KeyEvent& event : decoder.expire(now)) keys.push_back(event);
      EXPECT_EQ(keys, read.keys) << "at " << read.atMillis << " ms";
    }
  }
}

}  // namespace
}  // namespace mixdesk
