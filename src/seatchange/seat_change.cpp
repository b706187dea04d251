#include "seatchange/seat_change.h"

namespace mixdesk {

// Placeholder until the screen is built.
Screen seatChange(Console&, ProgramState&) { return Screen::End; }

}  // namespace mixdesk
