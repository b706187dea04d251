// The journal reader the chart takes its records from.
#pragma once

#include <string>
#include <vector>

#include "journal/journal_record.h"

namespace mixdesk {

// Every line of the journal at path, each a record or the reason it is not one.
std::vector<JournalLine> readJournal(const std::string& path);

}  // namespace mixdesk
