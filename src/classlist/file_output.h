// Whole files for the roster command, through the class folder's door: read at once
// (regular files only, links trusted), and written all or nothing (built beside the
// target, flushed to the disk, then renamed over it in one step, mode and owner kept).
#pragma once

#include <string>
#include <string_view>

namespace mixdesk {

// The file's bytes ("-": standard input), at most limit bytes and one more to show that
// there are more; false with the reason when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   std::size_t limit = std::string::npos - 1);

// Puts exactly these bytes at path, replacing what was there only when all of them are
// on the disk (and, without replaceExisting, only when nothing is there); false with the
// reason, and nothing changed, when it fails or the file rules refuse the name.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason,
                 bool replaceExisting = true);

}  // namespace mixdesk
