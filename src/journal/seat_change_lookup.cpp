#include "journal/seat_change_lookup.h"

#include <algorithm>
#include <vector>

#include "journal/journal_amendments.h"

namespace mixdesk {

// The journal read back from its end, one seat change at a time. The hand changes and
// cancellations read on the way are kept (parsed, they are short) until the seat change
// they name is reached; one that names a seat change not before it is dropped, as the
// book notes it and applies it to nothing.
struct SeatChangeLookup::Walk {
  // A seat change line reached: its number, its text (not parsed yet) and the lines
  // read after it that name it, the last first.
  struct Step {
    int number = 0;
    JournalText text;
    std::vector<JournalLine> naming;
    bool namedByCancellation() const {
      return std::any_of(naming.begin(), naming.end(), [](const JournalLine& line) {
        return line.amendment->kind == JournalAmendment::Kind::Void;
      });
    }
  };

  Walk(const std::string& path, std::deque<JournalLine>& store)
      : journal(path),
        store(store),
        lines(journal.lineCount()),
        remaining(journal.seatChangeCount()) {}

  // The next seat change line going back; false at the journal's start.
  bool next(Step& step) {
    JournalText text;
    while (journal.previousLine(text)) {
      text.lineNumber = lines + 1 - text.lineFromEnd;
      const std::string kind = journalLineKindName(text.text);
      if (kind.empty()) {
        step.number = remaining--;
        step.text = std::move(text);
        step.naming.clear();
        // Every line kept that names it stands after it; none can name one before it.
        auto named = std::stable_partition(
            pending.begin(), pending.end(),
            [&](const JournalLine& l) { return l.amendment->seatChange != step.number; });
        std::move(named, pending.end(), std::back_inserter(step.naming));
        pending.erase(named, pending.end());
        return true;
      }
      if (!isAmendmentKind(kind)) continue;
      int unused = 0;
      JournalLine line = readJournalLine(text, unused);
      // A damaged one, or one naming a seat change that no line before it is, names none.
      if (!line.amendment || line.amendment->seatChange < 1 ||
          line.amendment->seatChange > remaining) {
        continue;
      }
      pending.push_back(std::move(line));
    }
    return false;
  }

  // The step as the book's entry: its line parsed, the hand changes and the first
  // cancellation that name it by its date and time too (none for a damaged line).
  SeatChangeEntry resolve(Step& step) {
    int before = step.number - 1;
    store.push_back(readJournalLine(step.text, before));
    SeatChangeEntry entry;
    entry.number = step.number;
    entry.line = &store.back();
    const std::optional<JournalRecord>& record = entry.line->record;
    if (!record) return entry;
    for (auto line = step.naming.rbegin(); line != step.naming.rend(); ++line) {
      const JournalAmendment& amendment = *line->amendment;
      if (amendment.seatChangeDate != record->date || amendment.seatChangeTime != record->time) {
        continue;
      }
      if (amendment.kind == JournalAmendment::Kind::Void && entry.cancellation != nullptr) continue;
      store.push_back(std::move(*line));
      if (amendment.kind == JournalAmendment::Kind::Void) {
        entry.cancellation = &store.back();
      } else {
        entry.handChanges.push_back(&store.back());
      }
    }
    return entry;
  }

  // The step in force: not cancelled (its line parsed only when a cancellation names
  // it). The entry is given when it is resolved here.
  bool inForce(Step& step, std::optional<SeatChangeEntry>& resolved) {
    if (!step.namedByCancellation()) return true;
    resolved = resolve(step);
    return !resolved->cancelled();
  }

  JournalFile journal;
  std::deque<JournalLine>& store;
  int lines = 0;
  int remaining = 0;  // the number of the next seat change line going back
  std::vector<JournalLine> pending;
};

SeatChangeLookup::SeatChangeLookup(const std::string& path, long long n, bool withPrevious)
    : path_(path) {
  Walk walk(path, lines_);
  seatChanges_ = walk.remaining;
  if (n == 0 || n > seatChanges_) return;
  Walk::Step step;
  int inForce = 0;
  while (walk.next(step)) {
    std::optional<SeatChangeEntry> resolved;
    if (n > 0 ? step.number != n : !walk.inForce(step, resolved) || -++inForce != n) continue;
    entry_ = resolved ? std::move(*resolved) : walk.resolve(step);
    break;
  }
  if (!entry_) {
    if (n < 0) inForce_ = inForce;
    return;
  }
  if (!withPrevious) return;
  // As the journal stood before the line: what stands after it counts no more.
  walk.pending.clear();
  while (walk.next(step)) {
    std::optional<SeatChangeEntry> resolved;
    if (!walk.inForce(step, resolved)) continue;
    previous_ = resolved ? std::move(*resolved) : walk.resolve(step);
    break;
  }
}

int SeatChangeLookup::inForceCount() {
  if (!inForce_) {
    // Only the count is wanted: the lines parsed on the way are not kept.
    std::deque<JournalLine> passed;
    Walk walk(path_, passed);
    Walk::Step step;
    int inForce = 0;
    while (walk.next(step)) {
      std::optional<SeatChangeEntry> resolved;
      if (walk.inForce(step, resolved)) ++inForce;
      passed.clear();
    }
    inForce_ = inForce;
  }
  return *inForce_;
}

}  // namespace mixdesk
