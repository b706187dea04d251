// The common form of a character Shift-JIS (CP932) cannot hold, when there is one: what
// a class list or the roster entry should take instead, for the message that refuses
// the character.
#pragma once

#include <optional>
#include <string>

namespace mixdesk {

// The UTF-8 text to write instead of the character: a form CP932 holds, or the empty
// text for a variation selector (the character before it is then written plainly).
std::optional<std::string> commonFormOf(char32_t character);

}  // namespace mixdesk
