#include "chart/chart_source.h"

#include <sys/stat.h>

#include <optional>

#include "chart/report_reader.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "seatchange/report.h"

namespace mixdesk {
namespace {

bool exists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

}  // namespace

std::size_t pickSeatChange(int number, std::size_t count, const std::string& file) {
  const auto total = static_cast<long long>(count);
  const long long index = number > 0 ? number - 1LL : total + number;
  if (number == 0 || index < 0 || index >= total) {
    if (count == 0) throw ChartError(formatMessage(tr("%s holds no seat change"), file.c_str()));
    throw ChartError(
        formatMessage(tr("%s holds seat changes 1 to %lld: there is no seat change %d"),
                      file.c_str(), total, number));
  }
  return static_cast<std::size_t>(index);
}

Chart loadChart(int number) {
  if (exists(kJournalFileName)) {
    std::optional<ChosenSeatChange> chosen;
    int seatChanges = 0;
    try {
      JournalFile journal(kJournalFileName);
      if (number != 0)
        chosen = findSeatChange(journal, number, false, seatChanges);
      else
        seatChanges = journal.seatChangeCount();
      if (chosen && !chosen->line.record) chosen->number(journal);
    } catch (const std::system_error& error) {
      throw ChartError(
          formatMessage("%s: %s", kJournalFileName, tr(error.code().message().c_str())));
    }
    if (chosen) {
      const JournalLine& line = chosen->line;
      if (!line.record) {
        throw ChartError(
            formatMessage("%s:%d: %s", kJournalFileName, line.lineNumber, line.error.c_str()));
      }
      return chartFromRecord(*line.record);
    }
    if (seatChanges > 0)
      pickSeatChange(number, static_cast<std::size_t>(seatChanges), kJournalFileName);
  }
  if (!exists(kReportFileName)) {
    if (exists(kJournalFileName)) {
      throw ChartError(
          formatMessage(tr("no seat change to chart here: %s holds none and there is no %s"),
                        kJournalFileName, kReportFileName));
    }
    throw ChartError(formatMessage(tr("no seat change to chart here: neither %s nor %s exists"),
                                   kJournalFileName, kReportFileName));
  }
  const std::vector<Chart> reports = readReportFile(kReportFileName);
  return reports[pickSeatChange(number, reports.size(), kReportFileName)];
}

}  // namespace mixdesk
