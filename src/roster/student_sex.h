// A student's sex as the class's details record it; None when nothing is recorded.
#pragma once

namespace mixdesk {

enum class Sex : unsigned char { None = 0, Boy = 1, Girl = 2 };

}  // namespace mixdesk
