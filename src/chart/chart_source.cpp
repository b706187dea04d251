/*
 * Finds the requested seat change in the current folder and returns its chart. The journal is
 * asked first; an entry found there is checked, brought up to date with its hand changes and
 * turned into a chart with groups and moved marks. A journal without any seat change lets the
 * search go on to the report file, whose charts are picked by position. Failures to find or use
 * the seat change end as ChartErrors.
 */
#include "chart/chart_source.h"

#include <sys/stat.h>

#include <memory>
#include <optional>

#include "chart/report_reader.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/seat_change_lookup.h"
#include "rules/rules_file.h"
#include "seatchange/report.h"

namespace mixdesk {
namespace {

// Uses lstat, so a dangling link counts as existing; a failure of any kind counts as absent.
bool exists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

// Every seat of a group, empty ones too, belongs to it: the outlines go round them.
void addGroupSeats(Chart& chart, const JournalRecord& record) {
  // With no rules, unreadable ones or no groups rule, the seats keep the groups chartFromRecord
  // took from their students.
  if (record.rules.empty()) return;
  std::string error;
  const std::optional<SeatRules> rules = rulesFromJson(record.rules, error);
  const int index = rules ? groupsRuleIndex(*rules) : -1;
  if (index < 0) return;
  RuleRoom room;
  for (int seat = 0; seat < kChartSeats; ++seat) {
    // Reads the seat kinds, so the chart must already have its closed seats marked.
    room.open[seat] = chart.seats[seat].kind != SeatKind::Closed;
  }
  const SeatGroups groups =
      seatGroups(room, rules->rules[index].groupRows, rules->rules[index].groupColumns);
  for (int seat = 0; seat < kChartSeats; ++seat) chart.seats[seat].group = groups.groupOf[seat];
}

}  // namespace

std::size_t pickSeatChange(int number, std::size_t count, const std::string& file) {
  const auto total = static_cast<long long>(count);
  // With 5 seat changes, 2 gives index 1, -1 gives 4 and -5 gives 0, while 6 and -6 fall outside.
  // The sum is done in long long so that no int can overflow it.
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
    std::unique_ptr<SeatChangeLookup> lookup;
    try {
      lookup = std::make_unique<SeatChangeLookup>(kJournalFileName, number, false);
      // Called for its exception alone, the index being dropped. That ChartError is not a
      // system_error, so it passes the catch below unchanged.
      if (lookup->seatChangeCount() > 0 && lookup->entry() == nullptr) {
        // Negative numbers count back over the seat changes in force.
        pickSeatChange(number,
                       static_cast<std::size_t>(number < 0 ? lookup->inForceCount()
                                                           : lookup->seatChangeCount()),
                       kJournalFileName);
      }
    } catch (const std::system_error& error) {
      throw ChartError(
          formatMessage("%s: %s", kJournalFileName, tr(error.code().message().c_str())));
    }
    if (const SeatChangeEntry* found = lookup->entry(); found != nullptr) {
      const SeatChangeEntry& entry = *found;
      const JournalLine& line = *entry.line;
      // The record must be known to exist before the steps below build on it.
      if (!line.record) {
        throw ChartError(
            formatMessage("%s:%d: %s", kJournalFileName, line.lineNumber, line.error.c_str()));
      }
      if (entry.cancelled()) {
        throw ChartError(formatMessage(tr("seat change %d was cancelled (%s %s: %s)"), entry.number,
                                       entry.cancellationOf().date.c_str(),
                                       entry.cancellationOf().time.c_str(),
                                       entry.cancellationOf().reason.c_str()));
      }
      // Chart and groups both come from the seating after the hand changes, and moved is indexed
      // by attendance number.
      MovedByHand moved{};
      const JournalRecord after = seatingAfterHandChanges(entry, &moved);
      Chart chart = chartFromRecord(after);
      addGroupSeats(chart, after);
      for (ChartSeat& seat : chart.seats) {
        // An empty seat has number 0, which is within the range, so without the Taken test it
        // would pick up moved[0].
        if (seat.kind == SeatKind::Taken && seat.number >= 0 && seat.number <= 60)
          seat.movedByHand = moved[seat.number];
      }
      for (ChartStudent& student : chart.students) {
        if (student.number >= 0 && student.number <= 60)
          student.movedByHand = moved[student.number];
      }
      return chart;
    }
  }
  // Reached when there is no journal or it gave no entry; the second look at the journal only
  // chooses the message.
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
