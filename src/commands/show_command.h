// `mixdesk show [N]`: the final board of seat change N (after its hand changes) drawn
// again on the console's own board, in the window or the terminal, until Space or Esc;
// S swaps two students there as `mixdesk seat swap` does, with the same records.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli/command.h"
#include "journal/journal_book.h"
#include "seatchange/final_board.h"
#include "services/console.h"

namespace mixdesk {

// Runs a body on the console of the chosen front end and gives the exit status; the
// program that has the front ends provides it as it starts.
using ConsoleRunner = std::function<int(const std::function<void(Console&)>& body)>;
void provideConsoleRunner(ConsoleRunner runner);

Command addShowCommand(CLI::App& app);

// The board of a seat change's seating (after its hand changes): its closed seats, its
// labels and the heading naming the seat change.
FinalBoard finalBoardOf(const JournalRecord& seating, int number);

// Shows seat change `entryNumber` of the current folder's journal on the console; a swap
// by S is recorded. Used by the command and its tests.
void showSeatChange(Console& console, const FinalBoard& board, int entryNumber);

}  // namespace mixdesk
