#include "layout/layout_editor.h"

namespace mixdesk {

// Placeholder until the screen is built.
Screen layoutEditor(Console&, ProgramState&) { return Screen::SettingsMenu; }

}  // namespace mixdesk
