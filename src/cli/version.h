// What `mixdesk --version` prints, whichever of the programs answers it.
#pragma once

namespace mixdesk {

inline constexpr const char* kVersionText = "mixdesk 1.1\n";

}  // namespace mixdesk
