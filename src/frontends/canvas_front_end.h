// The console on a web page's canvas (the browser's build): the window's picture, drawn
// by the same frame and glyph code, put on the page's canvas as 640x400 pixels that the
// page scales as the window does; keys from the page's keyboard events, mapped as the
// window maps them. Its waits give the browser its turn (Asyncify), so a still screen
// costs nothing. Each wait first saves the class folder to the browser's storage.
#pragma once

#include <memory>

#include "services/console.h"

namespace mixdesk {

std::unique_ptr<FrontEnd> makeCanvasFrontEnd();

}  // namespace mixdesk
