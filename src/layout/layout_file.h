// The layout file "MIXDESK.CFG": the run counter, then the layout entry of each of the
// 56 seats, one number per line.
#pragma once

#include <array>

#include "flow/program_state.h"
#include "services/class_folder.h"

namespace mixdesk {

// The highest counter written; the count goes on from 1 after it.
inline constexpr float kHighestCounter = 32766;

void writeLayoutFile(float counter, const std::array<float, kArraySize>& layout);
// Reads runCounter and layoutMap(0..55).
void readLayoutFile(ProgramState& state);

}  // namespace mixdesk
