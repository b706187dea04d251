// Writing bytes to a file descriptor in full: the one loop over write(2) that the files
// and the terminal use, going on after a short write and after an interrupted one.
#pragma once

#include <string_view>

namespace mixdesk {

// Writes every byte at the descriptor's position; false with errno set when they could
// not all go (ENOSPC when write gave up without an error of its own).
bool writeAll(int fd, std::string_view bytes);

}  // namespace mixdesk
