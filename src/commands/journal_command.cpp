#include "commands/journal_command.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "cli/command.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal.h"

namespace mixdesk {
namespace {

std::string formatted(const char* format, long a, long b = 0) {
  return formatMessage(format, a, b);
}

}  // namespace

void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help) {
  command.add_option("N", number, help)->type_name("");
}

std::optional<std::vector<JournalLine>> loadJournal(const std::string& command) {
  try {
    return readJournal(kJournalFileName);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) {
      printCommandError(command, std::string(tr("there is no journal ZASEKI.JSONL in this folder "
                                                "(every seat change writes one line to it)")));
    } else {
      printCommandError(command,
                        std::string(tr("cannot read ZASEKI.JSONL: ")) + error.code().message());
    }
    return std::nullopt;
  }
}

void reportDamagedLine(const std::string& command, const JournalLine& line) {
  printCommandError(command,
                    formatted(tr("ZASEKI.JSONL line %ld: "), line.lineNumber) + line.error);
}

const JournalLine* chooseSeatChange(const std::string& command,
                                    const std::vector<JournalLine>& lines,
                                    const std::string& number) {
  long n = -1;
  if (!number.empty()) {
    const char* end = number.data() + number.size();
    const auto [at, error] = std::from_chars(number.data(), end, n);
    if (error != std::errc() || at != end) {
      printCommandError(command, std::string(tr("not a seat change number: ")) + number +
                                     tr(" (1 is the first seat change, -1 the last)"));
      return nullptr;
    }
  }
  if (lines.empty()) {
    printCommandError(command, tr("the journal ZASEKI.JSONL holds no seat change yet"));
    return nullptr;
  }
  const std::optional<std::size_t> index = journalIndex(lines.size(), n);
  if (!index) {
    printCommandError(command, formatted(tr("there is no seat change %ld: the journal holds %ld"),
                                         n, static_cast<long>(lines.size())));
    return nullptr;
  }
  const JournalLine& line = lines[*index];
  if (!line.record) {
    reportDamagedLine(command, line);
    return nullptr;
  }
  return &line;
}

}  // namespace mixdesk
