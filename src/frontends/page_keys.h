// The keys of a web page's keyboard events, as the window gives the same keys: the
// canvas front end's mapping, apart so that it is tested on every build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mixdesk {

// The key text of a page's key event (its KeyboardEvent.key and whether Ctrl was held),
// as the window gives it for the same key: Enter "\r", the cursor and function keys
// their codes, a character its Shift-JIS bytes; empty for a key that gives none (F11,
// which the page keeps for full screen, a modifier, a character without Shift-JIS).
std::string keyForPageKey(std::string_view key, bool control);

// The keys of text the page's text field was given (typed, or committed by the input
// method), as the window's text events give them: each character one key in Shift-JIS;
// a character without a Shift-JIS form is refused (refused set, for the beep) and goes
// on to the line input marked with kUnsavableKeyPrefix, which names it. Control
// characters and broken UTF-8 give no key.
std::vector<std::string> keysForPageText(std::string_view utf8, bool& refused);

}  // namespace mixdesk
