// The key texts of the special keys: a zero byte and a code, as the keyboard poll
// returns them for cursor and function keys (the codes of the PC keyboard's
// extended keys, so that F1 is "\0;" and the cursor up key "\0H").
#pragma once

#include <string_view>

namespace mixdesk {

constexpr std::string_view kKeyF1{"\0;", 2};
constexpr std::string_view kKeyF2{"\0<", 2};
constexpr std::string_view kKeyF3{"\0=", 2};
constexpr std::string_view kKeyF4{"\0>", 2};
constexpr std::string_view kKeyF5{"\0?", 2};
constexpr std::string_view kKeyF6{"\0@", 2};
constexpr std::string_view kKeyF7{"\0A", 2};
constexpr std::string_view kKeyF8{"\0B", 2};
constexpr std::string_view kKeyF9{"\0C", 2};
constexpr std::string_view kKeyF10{"\0D", 2};
constexpr std::string_view kKeyF11{"\0\x85", 2};
constexpr std::string_view kKeyF12{"\0\x86", 2};
constexpr std::string_view kKeyHome{"\0G", 2};
constexpr std::string_view kKeyUp{"\0H", 2};
constexpr std::string_view kKeyPageUp{"\0I", 2};
constexpr std::string_view kKeyLeft{"\0K", 2};
constexpr std::string_view kKeyRight{"\0M", 2};
constexpr std::string_view kKeyEnd{"\0O", 2};
constexpr std::string_view kKeyDown{"\0P", 2};
constexpr std::string_view kKeyPageDown{"\0Q", 2};
constexpr std::string_view kKeyInsert{"\0R", 2};
constexpr std::string_view kKeyDelete{"\0S", 2};

}  // namespace mixdesk
