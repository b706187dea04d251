// Text from the class's files (names, dates, rules) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace mixdesk {

// The UTF-8 text with every character a terminal would act on shown visibly instead:
// a C0 control character or DEL in caret form ("^[" for ESC, "^I" for a tab, "^?" for
// DEL), a C1 control character (U+0080..U+009F) and every byte that is not part of
// valid UTF-8 as U+FFFD. Everything else is kept as it is.
std::string terminalSafe(std::string_view text);

}  // namespace mixdesk
