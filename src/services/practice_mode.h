// Whether this run is a practice (`mixdesk --practice`): the program works in a copy of
// the class folder that is thrown away at the end, and says so in the window's title
// and beside the teacher's desk.
#pragma once

#include <string_view>

namespace mixdesk {

// The words shown in practice, in Shift-JIS: 「練習（記録されません）」.
inline constexpr std::string_view kPracticeWordsSjis =
    "\x97\xFB\x8F\x4B\x81\x69\x8B\x4C\x98\x5E\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x6A";
// The same in UTF-8, for the window's title.
inline constexpr std::string_view kPracticeWordsUtf8 =
    "\xE7\xB7\xB4\xE7\xBF\x92\xEF\xBC\x88\xE8\xA8\x98\xE9\x8C\xB2\xE3\x81\x95\xE3\x82\x8C\xE3\x81"
    "\xBE\xE3\x81\x9B\xE3\x82\x93\xEF\xBC\x89";

bool practiceRun();
void setPracticeRun(bool practice);

}  // namespace mixdesk
