// A chart file written whole or not at all through the class folder's door: built
// beside its place under a temporary name, flushed to the disk and renamed into place,
// so that a failure or a kill leaves no half-written chart, an existing file is replaced
// only when asked (keeping its mode and owner) and a device, FIFO or socket never.
#pragma once

#include <string>
#include <string_view>

namespace mixdesk {

// Whether anything (a file, a directory, a dangling link) has that name.
bool fileExists(const std::string& path);

// Writes the bytes as the file at path; without replace an existing file is left as it
// is and is an error. Failures are ChartErrors naming the file.
void writeWholeFile(const std::string& path, std::string_view bytes, bool replace);

}  // namespace mixdesk
