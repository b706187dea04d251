#include "chart/journal_source.h"

#include "chart/chart_model.h"

namespace mixdesk {

// Stands in until the journal reader is linked in.
__attribute__((weak)) std::vector<JournalLine> readJournal(const std::string& path) {
  throw ChartError("cannot read " + path + ": this mixdesk has no journal reader");
}

}  // namespace mixdesk
