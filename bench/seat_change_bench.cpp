// Times one whole seat change of a full class on the scripted console: 56 students,
// 13 of them front requesters, everybody revealed one by one, the report appended and
// the layout file rewritten (in a directory on tmpfs, so the disk does not count).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "seatchange/board.h"
#include "seatchange/fair_draw.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/rules_in_force.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "services/number_form.h"
#include "services/random.h"
#include "support/class_files.h"
#include "support/seat_change_state.h"
#include "support/work_directory.h"

namespace {

constexpr int kStudents = 56;
constexpr int kFront = 13;

void writeClass() {
  using namespace mixdesk::testing;
  writeBytes("MIXDESK.CFG", layoutFileBytes(1));
  writeBytes("SEITO.DAT", rosterFileBytes(numberedClass(kStudents, "STUDENT ", "S")));
}

void typeSeatChange(mixdesk::ScriptedFrontEnd& keys) {
  keys.type(std::to_string(kFront) + "\r");
  for (int k = 1; k <= kStudents; ++k) keys.type(std::to_string(k) + "\ryx");
  keys.type(" ");
}

void BM_WholeSeatChange(benchmark::State& state) {
  setenv("MIXDESK_STEP_US", "0", 1);
  char dir[] = "/dev/shm/mixdesk-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no temporary directory");
    return;
  }
  mixdesk::setClockForTesting([] { return mixdesk::ClockReading{2026, 4, 1, 9, 0, 0, 0}; });
  for (auto _ : state) {
    state.PauseTiming();
    writeClass();
    unlink("ZASEKI.DAT");
    unlink("ZASEKI.JSONL");
    auto session = std::make_unique<mixdesk::ScriptedConsole>();
    typeSeatChange(session->frontEnd);
    mixdesk::ProgramState programState;
    state.ResumeTiming();
    benchmark::DoNotOptimize(mixdesk::seatChange(session->console, programState));
  }
}
BENCHMARK(BM_WholeSeatChange)->Unit(benchmark::kMicrosecond);

// The general lottery under a hard rule set: a class of 40 in 42 seats (rows 7 and 8
// closed), 10 pairs kept apart at distance 1, 3 students in the first 2 rows, everybody
// moving from the last seat change with their neighbours. Timed from reading the rules
// (and the journal) to the end of the whole draws, one counter after another; "kept" is
// the share of counters whose draws found one keeping every rule, "draws" the mean
// number of whole draws made, "most_draws" the most for one counter and "longest_ms" the
// time of the longest seat change's rules and lotteries, "over_200ms" the share of
// counters that took longer than 0.2 s.
constexpr int kHardStudents = 40;
constexpr int kEverydayStudents = 35;

void writeClass(int counter, int students) {
  using namespace mixdesk::testing;
  std::set<int> closed;
  for (int seat = 42; seat < 56; ++seat) closed.insert(seat);
  writeBytes("MIXDESK.CFG", layoutFileBytes(counter, closed));
  writeBytes("SEITO.DAT", rosterFileBytes(numberedClass(students, "STUDENT ", "S")));
}

// Milliseconds on the monotonic clock (the screens' character set keeps <chrono> out).
double monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Seat changes of a class of students in 42 seats under the rules, counter after counter,
// with the uniform draw (or the general lottery's redraws that records without a draw
// name replay).
// check, when given, judges each seating with the bench's own code: false counts as broken.
using SeatCheck = bool (*)(const mixdesk::ProgramState& seated);
void runUnderRules(benchmark::State& state, int students, const std::string& rules,
                   bool uniform = true, SeatCheck check = nullptr) {
  setenv("MIXDESK_STEP_US", "0", 1);
  char dir[] = "/dev/shm/mixdesk-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no temporary directory");
    return;
  }
  mixdesk::setClockForTesting([] { return mixdesk::ClockReading{2026, 4, 1, 9, 0, 0, 0}; });
  // The last seat change, for move: one without rules.
  writeClass(1, students);
  {
    auto session = std::make_unique<mixdesk::ScriptedConsole>();
    session->frontEnd.type("\r999\r ");
    mixdesk::ProgramState programState;
    mixdesk::seatChange(session->console, programState);
  }
  mixdesk::testing::writeBytes("MIXDESK.RULES", rules);
  double kept = 0, draws = 0, runs = 0, mostDraws = 0, longest = 0, slow = 0, broken = 0;
  float counter = 2;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<mixdesk::ScriptedConsole>();
    session->frontEnd.type("\r");
    auto programState = std::make_unique<mixdesk::ProgramState>();
    programState->runCounter = counter;
    for (int s = 0; s < 56; ++s) programState->layoutMap[s] = s >= 42 ? s : -1;
    programState->studentCount = static_cast<float>(students);
    for (int k = 1; k <= students; ++k) {
      programState->fullName[k] = "STUDENT " + std::to_string(k);
      programState->displayName[k] = std::to_string(k);
      programState->displayName[k].insert(programState->displayName[k].begin(), 'S');
      // With a check: odd numbers boys, even numbers girls.
      if (check) programState->sex[k] = k % 2 == 1 ? 1 : 2;
    }
    mixdesk::drawBoard(session->console, *programState);
    state.ResumeTiming();
    const double start = monotonicMs();
    mixdesk::SeatChangeRules rules(*programState);
    mixdesk::startRules(session->console, *programState, rules);
    bool found = false;
    if (uniform && rules.inForce()) {
      mixdesk::FairDraw draw(*programState, rules);
      mixdesk::runFrontLottery(session->console, *programState, draw.frontRules());
      found = mixdesk::runFairGeneralLottery(session->console, *programState, draw);
    } else {
      mixdesk::runFrontLottery(session->console, *programState, rules.lottery());
      found = mixdesk::runGeneralLottery(session->console, *programState, rules.lottery());
    }
    state.PauseTiming();
    const double took = monotonicMs() - start;
    longest = std::max(longest, took);
    slow += took > 200;
    mostDraws = std::max(mostDraws, static_cast<double>(programState->wholeDraws));
    if (!rules.inForce()) state.SkipWithError("the rules are not in force");
    kept += found;
    if (found && check && !check(*programState)) ++broken;
    draws += programState->wholeDraws;
    ++runs;
    counter = counter >= 32766 ? 2 : counter + 1;
    state.ResumeTiming();
  }
  state.counters["kept"] = kept / runs;
  state.counters["draws"] = draws / runs;
  state.counters["most_draws"] = mostDraws;
  state.counters["longest_ms"] = longest;
  state.counters["over_200ms"] = slow / runs;
  state.counters["broken"] = broken;
}

void BM_GeneralLotteryHardRules(benchmark::State& state) {
  std::string rules;
  for (int pair = 0; pair < 10; ++pair) {
    rules += "[[apart]]\nstudents = [" + std::to_string(2 * pair + 1) + ", " +
             std::to_string(2 * pair + 2) + "]\ndistance = 1\n";
  }
  rules += "[[front]]\nstudents = [21, 22, 23]\nrows = 2\n[move]\nneighbours = true\n";
  runUnderRules(state, kHardStudents, rules, state.range(0) == 0);
}
// 0: the uniform draw; 1: the redraws of the general lottery.
BENCHMARK(BM_GeneralLotteryHardRules)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

// Four students all side by side (one square of 2 x 2 seats), a class of 40: about one
// uniform seating in 9,500 keeps it.
void BM_NearFour(benchmark::State& state) {
  runUnderRules(state, kHardStudents, "[[near]]\nstudents = [1, 2, 3, 4]\ndistance = 1\n");
}
BENCHMARK(BM_NearFour)->Unit(benchmark::kMillisecond)->Iterations(2000);

// Everyday rule sets of a class of 35 in the same 42 seats, 500 counters each.
const char* const kEverydayRules[] = {
    // 0: a given seat and two pairs kept apart
    "[[fixed]]\nstudent = 12\nrow = 1\ncolumn = 4\n"
    "[[apart]]\nstudents = [1, 2]\ndistance = 1\n[[apart]]\nstudents = [3, 4]\ndistance = 1\n",
    // 1: everybody moves
    "[move]\n",
    // 2: everybody moves, with their neighbours
    "[move]\nneighbours = true\n",
    // 3: two pairs kept apart and everybody moves
    "[[apart]]\nstudents = [1, 2]\ndistance = 1\n[[apart]]\nstudents = [3, 4]\ndistance = 1\n"
    "[move]\n",
    // 4: a given seat, two pairs kept apart, two students in the first 2 rows
    "[[fixed]]\nstudent = 12\nrow = 1\ncolumn = 4\n"
    "[[apart]]\nstudents = [1, 2]\ndistance = 1\n[[apart]]\nstudents = [3, 4]\ndistance = 1\n"
    "[[front]]\nstudents = [5, 6]\nrows = 2\n",
};

void BM_GeneralLotteryEverydayRules(benchmark::State& state) {
  runUnderRules(state, kEverydayStudents, kEverydayRules[state.range(0)]);
}
BENCHMARK(BM_GeneralLotteryEverydayRules)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

// One whole draw of the general lottery with no rules, counter after counter (1..200):
// a class of 40 in the 56 open seats, nobody in front, as a fresh program has it.
constexpr int kDrawStudents = 40;
constexpr float kDrawCounters = 200;

void prepareDraws(mixdesk::ProgramState& state) {
  state.layoutMap.fill(-1);
  state.studentCount = kDrawStudents;
}

// Every iteration starts the draw over, as a seat change does: no seats, the generator as
// the program starts it.
void startDraw(mixdesk::ProgramState& state, float counter) {
  state.runCounter = counter;
  state.seatOf.fill(0);
  state.generator = mixdesk::RandomSource{};
}

// The floor of a whole draw: the same texts on the console and the same numbers drawn,
// with the taken seats in one 64-bit mask made from the state, never cleared (a student's
// seat before the draw stays taken: all are 0 here). "same" (in both benchmarks) is the
// share of the 200 counters whose seats equal the general lottery's.
void maskFloorDraw(mixdesk::Console& console, mixdesk::ProgramState& state) {
  using namespace mixdesk;
  printBlanksAt(console, 23, 10, 50);
  printBlanksAt(console, 22, 30, 34);
  console.setColour(6);
  console.locate(23, 40);
  console.printText("しばらく、お待ちください・・・");
  // The closed seats, the front seats and the students' seats (0 before they are drawn).
  std::uint64_t taken = 0;
  const auto take = [&taken](float seat) {
    if (seat >= 0 && seat <= 55 && seat == static_cast<float>(static_cast<int>(seat))) {
      taken |= std::uint64_t{1} << static_cast<int>(seat);
    }
  };
  for (int j = 0; j < 56; ++j) take(state.layoutMap[j]);
  for (int j = 1; j <= state.frontCount; ++j) take(state.frontSeat[j]);
  for (int j = 1; j <= state.studentCount; ++j) take(state.seatOf[j]);
  const float seed = state.runCounter + 1;
  for (int k = 1; k <= kDrawStudents; ++k) {
    float r;
    do {
      reseed(state.generator, seed);
      r = floorOf(nextRandom(state.generator) * 60);
    } while (r > 55 || (taken >> static_cast<int>(r) & 1) != 0);
    taken |= std::uint64_t{1} << static_cast<int>(r);
    state.seatOf[k] = r;
  }
  printBlanksAt(console, 23, 40, 30);
}

// The share of the 200 counters on which the floor's seats equal the general lottery's.
// Both benchmarks run it before they are timed, so that both start their timing from
// the same warm-up: each side's code and the console have run 200 times.
double sameSeats(mixdesk::Console& console) {
  mixdesk::ProgramState floorState, lotteryState;
  prepareDraws(floorState);
  prepareDraws(lotteryState);
  double same = 0;
  for (float counter = 1; counter <= kDrawCounters; ++counter) {
    startDraw(floorState, counter);
    startDraw(lotteryState, counter);
    maskFloorDraw(console, floorState);
    mixdesk::runGeneralLottery(console, lotteryState);
    same += floorState.seatOf == lotteryState.seatOf;
  }
  return same / kDrawCounters;
}

// The two timed loops differ only in the draw they call: the same console, the same
// state, the counters 1..200 in the same order.
template <void (*draw)(mixdesk::Console&, mixdesk::ProgramState&)>
void timeWholeDraws(benchmark::State& state) {
  mixdesk::ScriptedConsole session;
  state.counters["same"] = sameSeats(session.console);
  mixdesk::ProgramState programState;
  prepareDraws(programState);
  float counter = 1;
  for (auto _ : state) {
    startDraw(programState, counter);
    draw(session.console, programState);
    benchmark::DoNotOptimize(programState.seatOf);
    counter = counter >= kDrawCounters ? 1 : counter + 1;
  }
}

void lotteryDraw(mixdesk::Console& console, mixdesk::ProgramState& state) {
  mixdesk::runGeneralLottery(console, state);
}

void BM_WholeDraw(benchmark::State& state) {
  timeWholeDraws<lotteryDraw>(state);
}
BENCHMARK(BM_WholeDraw)->Unit(benchmark::kMicrosecond);

void BM_WholeDrawMaskFloor(benchmark::State& state) {
  timeWholeDraws<maskFloorDraw>(state);
}
BENCHMARK(BM_WholeDrawMaskFloor)->Unit(benchmark::kMicrosecond);
// Boy/girl patterns in the 42 seats (rows 1 to 6), a class of 40, odd numbers boys: each
// seating judged by the code below, which shares nothing with the program's rules.
int sexAt(const mixdesk::ProgramState& s, int seat) {
  for (int k = 1; k <= s.studentCount; ++k) {
    if (s.seatOf[k] == seat) return s.sex[k];
  }
  return 0;
}
bool differ(const mixdesk::ProgramState& s, int a, int b) {
  const int x = sexAt(s, a), y = sexAt(s, b);
  return x == 0 || y == 0 || x != y;
}
bool keepsAlternate(const mixdesk::ProgramState& s) {
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column + 1 < 7; ++column)
      if (!differ(s, row * 7 + column, row * 7 + column + 1)) return false;
  return true;
}
bool keepsCheckerboard(const mixdesk::ProgramState& s) {
  for (int row = 0; row + 1 < 6; ++row)
    for (int column = 0; column < 7; ++column)
      if (!differ(s, row * 7 + column, (row + 1) * 7 + column)) return false;
  return keepsAlternate(s);
}
bool keepsPairs(const mixdesk::ProgramState& s) {
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column + 1 < 7; column += 2)
      if (!differ(s, row * 7 + column, row * 7 + column + 1)) return false;
  return true;
}
bool keepsColumns(const mixdesk::ProgramState& s) {
  // Every column one sex, and boys' columns all of one parity.
  int boysParity = -1;
  for (int column = 0; column < 7; ++column) {
    for (int row = 0; row < 6; ++row) {
      const int sex = sexAt(s, row * 7 + column);
      if (sex == 0) continue;
      const int parity = (column + (sex == 1 ? 0 : 1)) % 2;
      if (boysParity >= 0 && parity != boysParity) return false;
      boysParity = parity;
    }
  }
  return true;
}
// Groups of 2 x 2 desks from the front left (the seventh column: groups of 2), every
// group of two or more holding a boy and a girl, students 1, 5, 9, 14, 20 in five groups.
bool keepsGroups(const mixdesk::ProgramState& s) {
  if (!keepsCheckerboard(s)) return false;
  auto group = [](int seat) { return (seat / 7) / 2 * 4 + (seat % 7) / 2; };
  std::map<int, std::set<int>> sexes;
  std::map<int, int> sizes;
  for (int k = 1; k <= kHardStudents; ++k) {
    sexes[group(static_cast<int>(s.seatOf[k]))].insert(s.sex[k]);
    ++sizes[group(static_cast<int>(s.seatOf[k]))];
  }
  for (const auto& [g, size] : sizes)
    if (size >= 2 && sexes[g].size() < 2) return false;
  std::set<int> leaders;
  for (int k : {1, 5, 9, 14, 20}) leaders.insert(group(static_cast<int>(s.seatOf[k])));
  return leaders.size() == 5;
}

struct PatternCase {
  const char* rules;
  SeatCheck check;
  int students;
};
const PatternCase kPatterns[] = {
    {"[seating]\nboys_and_girls = \"alternate\"\n", keepsAlternate, kHardStudents},
    {"[seating]\nboys_and_girls = \"checkerboard\"\n", keepsCheckerboard, kHardStudents},
    {"[seating]\nboys_and_girls = \"pairs\"\n", keepsPairs, kHardStudents},
    // Three of the seven columns hold 18 seats: a class of 36, 18 girls.
    {"[seating]\nboys_and_girls = \"columns\"\n", keepsColumns, 36},
    {"[seating]\nboys_and_girls = \"checkerboard\"\n[groups]\nrows = 2\ncolumns = 2\nmixed = "
     "true\n[[spread]]\nstudents = [1, 5, 9, 14, 20]\n",
     keepsGroups, kHardStudents},
};

void BM_BoysAndGirls(benchmark::State& state) {
  const PatternCase& pattern = kPatterns[state.range(0)];
  runUnderRules(state, pattern.students, pattern.rules, true, pattern.check);
}
BENCHMARK(BM_BoysAndGirls)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(500);

// The same patterns through whole seat changes on the scripted console, counter after
// counter (the program's own counter in MIXDESK.CFG, from 1): the sexes in SEITO.CSV
// (odd numbers boys, even numbers girls), everybody revealed at once, the report
// appended, the journal written. Each seat change's journal line is kept in
// $MIXDESK_BENCH_JOURNALS/patterns-N.jsonl for bench/pattern_check.py, which judges every
// seating from the journal alone; the time is that of the whole seat change.
void writeDetails(int students) {
  std::string details =
      "\xE7\x95\xAA\xE5\x8F\xB7,\xE6\xB0\x8F\xE5\x90\x8D,"
      "\xE3\x82\x88\xE3\x81\xBF,\xE6\x80\xA7\xE5\x88\xA5,"
      "\xE6\xAC\xA0\xE7\x95\xAA\r\n";  // 番号,氏名,よみ,性別,欠番
  for (int k = 1; k <= students; ++k) {
    details += std::to_string(k) + ",STUDENT " + std::to_string(k) + ",," +
               (k % 2 == 1 ? "\xE7\x94\xB7" : "\xE5\xA5\xB3") + ",\r\n";  // 男, 女
  }
  mixdesk::testing::writeBytes("SEITO.CSV", details);
}

void BM_BoysAndGirlsSeatChange(benchmark::State& state) {
  const PatternCase& pattern = kPatterns[state.range(0)];
  setenv("MIXDESK_STEP_US", "0", 1);
  const char* keep = getenv("MIXDESK_BENCH_JOURNALS");
  const std::string kept = std::string(keep != nullptr && *keep != 0 ? keep : "/dev/shm") +
                           "/patterns-" + std::to_string(state.range(0)) + ".jsonl";
  char dir[] = "/dev/shm/mixdesk-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no temporary directory");
    return;
  }
  mixdesk::setClockForTesting([] { return mixdesk::ClockReading{2026, 4, 1, 9, 0, 0, 0}; });
  writeClass(1, pattern.students);
  writeDetails(pattern.students);
  mixdesk::testing::writeBytes("MIXDESK.RULES", pattern.rules);
  std::string journal;
  double draws = 0, runs = 0, longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    unlink("ZASEKI.DAT");
    unlink("ZASEKI.JSONL");
    auto session = std::make_unique<mixdesk::ScriptedConsole>();
    session->frontEnd.type("\r999\r ");
    auto programState = std::make_unique<mixdesk::ProgramState>();
    state.ResumeTiming();
    const double start = monotonicMs();
    benchmark::DoNotOptimize(mixdesk::seatChange(session->console, *programState));
    const double took = monotonicMs() - start;
    state.PauseTiming();
    longest = std::max(longest, took);
    draws += programState->wholeDraws;
    ++runs;
    journal += mixdesk::testing::readBytes("ZASEKI.JSONL");
    state.ResumeTiming();
  }
  mixdesk::testing::writeBytes(kept, journal);
  state.counters["draws"] = draws / runs;
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_BoysAndGirlsSeatChange)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

// Fairness: a class of 12 in the 21 seats of the first three rows under everyday rule
// sets, one uniform draw for each counter 1..kFairCounters. Against it, seatings drawn by
// code of this file alone: whole random orders of the seats (std::shuffle with
// std::mt19937_64) kept when they keep the rules as judged here, a reference of
// kReferenceSize of them and an ideal sample of the program's size. Reported per set: the
// total variation distance between the sample and the reference, of each student's seat
// (mean over the students) and of the seats of students 1 and 2 together, and the
// smallest and largest ratio of a student's count in a seat to the reference's share,
// for the program and for the ideal sample.
constexpr int kFairStudents = 12;
constexpr int kFairSeats = 21;
constexpr int kFairCounters = 6000;
constexpr int kReferenceSize = 300000;

using Seats = std::array<int, kFairStudents + 1>;  // by attendance number

int seatDistanceOf(int a, int b) {
  return std::max(std::abs(a / 7 - b / 7), std::abs(a % 7 - b % 7));
}

struct FairSet {
  const char* name;
  const char* rules;
  bool (*keeps)(const Seats& seats, const Seats& last);
};

bool allWithin(const Seats& s, std::initializer_list<int> students, int d) {
  for (int a : students)
    for (int b : students)
      if (a != b && seatDistanceOf(s[a], s[b]) > d) return false;
  return true;
}

const FairSet kFairSets[] = {
    {"apart pairs",
     "[[apart]]\nstudents = [1, 2]\ndistance = 1\n[[apart]]\nstudents = [3, 4]\ndistance = 1\n",
     [](const Seats& s, const Seats&) {
       return seatDistanceOf(s[1], s[2]) > 1 && seatDistanceOf(s[3], s[4]) > 1;
     }},
    {"near group of 3", "[[near]]\nstudents = [1, 2, 3]\ndistance = 1\n",
     [](const Seats& s, const Seats&) {
       return allWithin(s, {1, 2, 3}, 1);
     }},
    {"near group of 4", "[[near]]\nstudents = [1, 2, 3, 4]\ndistance = 1\n",
     [](const Seats& s, const Seats&) {
       return allWithin(s, {1, 2, 3, 4}, 1);
     }},
    {"fixed + move", "[[fixed]]\nstudent = 5\nrow = 1\ncolumn = 4\n[move]\n",
     [](const Seats& s, const Seats& last) {
       if (s[5] != 3) return false;
       for (int k = 1; k <= kFairStudents; ++k)
         if (k != 5 && s[k] == last[k]) return false;
       return true;
     }},
    {"front row", "[[front]]\nstudents = [1, 2, 3]\nrows = 1\n",
     [](const Seats& s, const Seats&) { return s[1] < 7 && s[2] < 7 && s[3] < 7; }},
};

struct Tally {
  std::vector<std::array<double, kFairSeats>> seat =
      std::vector<std::array<double, kFairSeats>>(kFairStudents + 1);
  std::map<std::pair<int, int>, double> pair;
  double n = 0;
  void add(const Seats& s) {
    for (int k = 1; k <= kFairStudents; ++k) ++seat[k][s[k]];
    ++pair[{s[1], s[2]}];
    ++n;
  }
};

struct Figures {
  double seatTv = 0, pairTv = 0, low = 1e9, high = 0;
};

Figures compare(const Tally& sample, const Tally& reference) {
  Figures f;
  for (int k = 1; k <= kFairStudents; ++k) {
    double tv = 0;
    for (int seat = 0; seat < kFairSeats; ++seat) {
      const double p = sample.seat[k][seat] / sample.n, q = reference.seat[k][seat] / reference.n;
      tv += std::abs(p - q) / 2;
      // Cells the reference gives a share of at least 1 %.
      if (q >= 0.01) {
        f.low = std::min(f.low, p / q);
        f.high = std::max(f.high, p / q);
      }
    }
    f.seatTv += tv / kFairStudents;
  }
  std::set<std::pair<int, int>> cells;
  for (const auto& [cell, count] : sample.pair) cells.insert(cell);
  for (const auto& [cell, count] : reference.pair) cells.insert(cell);
  for (const auto& cell : cells) {
    const auto a = sample.pair.find(cell), b = reference.pair.find(cell);
    const double p = a == sample.pair.end() ? 0 : a->second / sample.n;
    const double q = b == reference.pair.end() ? 0 : b->second / reference.n;
    f.pairTv += std::abs(p - q) / 2;
  }
  return f;
}

Tally idealSample(const FairSet& set, const Seats& last, int size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::array<int, kFairSeats> order{};
  for (int seat = 0; seat < kFairSeats; ++seat) order[seat] = seat;
  Tally tally;
  while (tally.n < size) {
    std::shuffle(order.begin(), order.end(), random);
    Seats s{};
    for (int k = 1; k <= kFairStudents; ++k) s[k] = order[k - 1];
    if (set.keeps(s, last)) tally.add(s);
  }
  return tally;
}

void BM_Fairness(benchmark::State& state) {
  using namespace mixdesk;
  const FairSet& set = kFairSets[state.range(0)];
  char dir[] = "/dev/shm/mixdesk-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::set<int> closed;
  for (int seat = kFairSeats; seat < 56; ++seat) closed.insert(seat);
  // The last seat change, for move: student k sat in seat k - 1.
  Seats last{};
  for (int k = 1; k <= kFairStudents; ++k) last[k] = k - 1;
  Tally program;
  for (auto _ : state) {
    testing::writeBytes("MIXDESK.RULES", set.rules);
    ProgramState loaded;
    testing::loadState(loaded, 1, closed, testing::numberedClass(kFairStudents));
    for (int k = 1; k <= kFairStudents; ++k) loaded.seatOf[k] = -1;
    {
      // A journal whose last seat change sat student k in seat k - 1.
      JournalRecord record;
      record.date = "2026-04-01";
      record.time = "09:00:00";
      record.frontAttempts = {{}};
      record.frontAttemptCounts = {0};
      for (int k = 1; k <= kFairStudents; ++k) {
        JournalStudent student;
        student.number = k;
        student.fullName = loaded.fullName[k];
        student.displayName = loaded.displayName[k];
        student.seat = k - 1;
        student.row = 1 + (k - 1) / 7;
        student.column = 1 + (k - 1) % 7;
        record.students.push_back(student);
      }
      unlink("ZASEKI.JSONL");
      appendJournalRecord(record);
    }
    SeatChangeRules rules(loaded);
    if (!rules.inForce()) {
      state.SkipWithError("the rules are not in force");
      return;
    }
    ScriptedConsole session;
    for (int counter = 1; counter <= kFairCounters; ++counter) {
      ProgramState drawn = loaded;
      drawn.runCounter = static_cast<float>(counter);
      startRules(session.console, drawn, rules);
      FairDraw draw(drawn, rules);
      if (!draw.drawGeneral(drawn)) {
        state.SkipWithError("a counter found no seating");
        return;
      }
      Seats s{};
      for (int k = 1; k <= kFairStudents; ++k) s[k] = static_cast<int>(drawn.seatOf[k]);
      if (!set.keeps(s, last)) {
        state.SkipWithError("a seating breaks the rules");
        return;
      }
      program.add(s);
    }
  }
  const Tally reference = idealSample(set, last, kReferenceSize, 1);
  const Tally ideal = idealSample(set, last, kFairCounters, 2);
  const Figures ours = compare(program, reference), theirs = compare(ideal, reference);
  state.counters["seat_tv"] = ours.seatTv;
  state.counters["ideal_seat_tv"] = theirs.seatTv;
  state.counters["pair_tv"] = ours.pairTv;
  state.counters["ideal_pair_tv"] = theirs.pairTv;
  state.counters["low"] = ours.low;
  state.counters["high"] = ours.high;
  state.counters["ideal_low"] = theirs.low;
  state.counters["ideal_high"] = theirs.high;
}
BENCHMARK(BM_Fairness)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
