#include "cli/output_status.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {

int statusAfterOutput(int status, std::FILE* out) {
  // A write that failed before sets the stream's error; only a failing flush still has
  // its reason in errno.
  const bool failedBefore = std::ferror(out) != 0;
  if (std::fflush(out) != 0 && !failedBefore) {
    const int error = errno;
    std::fputs(
        formatMessage(tr("mixdesk: cannot write the output: %s\n"), std::strerror(error)).c_str(),
        stderr);
  } else if (failedBefore) {
    std::fputs(tr("mixdesk: cannot write the output\n"), stderr);
  } else {
    return status;
  }
  return status == EXIT_SUCCESS ? EXIT_FAILURE : status;
}

}  // namespace mixdesk
