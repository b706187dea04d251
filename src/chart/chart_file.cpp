/*
 * Passes chart output on to the class folder's file functions and turns the system errors they
 * throw into ChartErrors that name the path.
 */
#include "chart/chart_file.h"

#include <system_error>

#include "chart/chart_model.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "services/class_folder.h"

namespace mixdesk {

bool fileExists(const std::string& path) {
  return entryExists(path);
}

void writeWholeFile(const std::string& path, std::string_view bytes, bool replace) {
  try {
    replaceWholeFile(path, bytes, replace ? Existing::Replace : Existing::Keep);
  } catch (const std::system_error& error) {
    // Tested first because --force settles this failure alone; any other code is reported with the
    // system's own message.
    if (error.code() == std::error_code(FileRule::Exists)) {
      throw ChartError(
          formatMessage(tr("%s exists already: give --force to replace it"), path.c_str()));
    }
    throw ChartError(
        formatMessage(tr("cannot write %s: %s"), path.c_str(), tr(error.code().message().c_str())));
  }
}

}  // namespace mixdesk
