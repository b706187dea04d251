// The state all screens share for the whole run: every number a float (indexes and
// counters too), every text a Shift-JIS string; all zero and empty at start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/random.h"

namespace mixdesk {

constexpr int kMaxStudents = 60;    // attendance numbers 1..60
constexpr int kArraySize = 61;      // indexes 0..60
constexpr int kFrontSlotSize = 16;  // indexes 0..15

// The draw a seat change under seating rules makes: the uniform draw over the seatings the
// rules allow, or the redraws of the general lottery that seat changes made before it
// (replayed for journal records that name no draw).
enum class RulesDraw { Uniform1, Redraws };
// The name the journal gives the uniform draw (also part of its seed).
inline constexpr const char* kUniformDrawName = "uniform-1";
// The name of a uniform draw that drew the phases of a boy/girl pattern's parts (too many
// to list) and kept a seating leaving parts without a boy or girl with the chance that
// makes it uniform; "uniform-1" kept such a seating only when those parts had phase 0,
// which the same seed still replays.
inline constexpr const char* kUniformDraw2Name = "uniform-2";
// The name of a uniform draw that drew a boy/girl pattern (but columns) as a labelling of
// the seats: every seating the pattern allows, each as likely. "uniform-1" and "uniform-2"
// drew it as colourings of the room's parts, which the same seed still replays.
inline constexpr const char* kUniformDraw3Name = "uniform-3";

struct ProgramState {
  std::array<float, kArraySize> layoutMap{};   // s when seat s is closed, -1 when open
  std::array<float, kArraySize> edgeColour{};  // 7 drawn, 0 erased, per seat
  float runCounter = 0;
  float studentCount = 0;
  std::array<std::string, kArraySize> fullName{};
  std::array<std::string, kArraySize> displayName{};
  std::array<std::string, kArraySize> seatLabel{};
  std::array<float, kArraySize> seatOf{};
  float frontCount = 0;
  float slotCount = 0;
  std::array<float, kFrontSlotSize> frontSlot{};
  std::array<float, kArraySize> frontStudent{};
  std::array<float, kArraySize> frontSeat{};
  std::array<float, kArraySize> revealOrder{};
  float previousSeat = 0;

  // Every front attempt in the order it was made: the count typed and the requesters
  // it seated, in order; all but the last were given up with 999. The journal keeps
  // them, since the counts decide how the generator runs on.
  struct FrontAttempt {
    float count = 0;
    std::vector<float> students;
  };
  std::vector<FrontAttempt> frontAttempts;

  // The seating rules in force, as the journal keeps them (JSON; empty without rules),
  // and the whole general draws made until one kept them (1 without rules).
  std::string rulesInForce;
  int wholeDraws = 1;
  // Fewer whole draws than the usual most before the seat change gives up (0: the usual
  // most). A replay of a recorded seat change needs no more than the record made.
  int mostWholeDraws = 0;
  RulesDraw rulesDraw = RulesDraw::Uniform1;
  std::uint64_t drawSeed = 0;     // the uniform draw's seed (0 before one)
  bool phasesAsUniform1 = false;  // replaying a "uniform-1" record: its way with drawn phases
  bool drewPhases = false;        // the draw drew phases and kept a seating "uniform-2"'s way
  bool patternAsParts = false;  // replaying a "uniform-1" or "uniform-2" record: its pattern's way
  bool drewLabels = false;      // the draw drew the pattern as a labelling ("uniform-3")

  // What the class's details beside the roster file say of each student (all false and
  // 0 without them): a vacant number gets no seat and is refused at the prompts; sex is
  // 0 for none recorded, 1 for a boy (男), 2 for a girl (女).
  std::array<bool, kArraySize> vacant{};
  std::array<unsigned char, kArraySize> sex{};
  bool anyVacant = false;
  std::array<std::string, kArraySize> reading{};  // UTF-8, empty when none

  // A message for the settings menu to show once on its message row (Shift-JIS; empty
  // for none): why the screen that led to it gave up.
  std::string menuMessage;

  // The cell outline routine's last rectangle, kept between calls.
  float outlineX1 = 0, outlineY1 = 0, outlineX2 = 0, outlineY2 = 0;

  // The generator of the draws (a 24-bit integer state, not a number of the program).
  RandomSource generator;
};

}  // namespace mixdesk
