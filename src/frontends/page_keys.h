// The keys of a web page's keyboard events, as the window gives the same keys: the
// canvas front end's mapping, apart so that it is tested on every build.
#pragma once

#include <string>
#include <string_view>

namespace mixdesk {

// The key text of a page's key event (its KeyboardEvent.key and whether Ctrl was held),
// as the window gives it for the same key: Enter "\r", the cursor and function keys
// their codes, a character its Shift-JIS bytes; empty for a key that gives none (F11,
// which the page keeps for full screen, a modifier, a character without Shift-JIS).
std::string keyForPageKey(std::string_view key, bool control);

}  // namespace mixdesk
