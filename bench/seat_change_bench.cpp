// Times one whole seat change of a full class on the scripted console: 56 students,
// 13 of them front requesters, everybody revealed one by one, the report appended and
// the layout file rewritten (in a directory on tmpfs, so the disk does not count).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/rules_in_force.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "services/number_form.h"
#include "services/random.h"
#include "support/class_files.h"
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

// Seat changes of a class of students in 42 seats under the rules, counter after counter.
void runUnderRules(benchmark::State& state, int students, const std::string& rules) {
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
  double kept = 0, draws = 0, runs = 0, mostDraws = 0, longest = 0, slow = 0;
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
    }
    mixdesk::drawBoard(session->console, *programState);
    state.ResumeTiming();
    const double start = monotonicMs();
    mixdesk::SeatChangeRules rules(*programState);
    mixdesk::startRules(session->console, *programState, rules);
    mixdesk::runFrontLottery(session->console, *programState, rules.lottery());
    const bool found = mixdesk::runGeneralLottery(session->console, *programState, rules.lottery());
    state.PauseTiming();
    const double took = monotonicMs() - start;
    longest = std::max(longest, took);
    slow += took > 200;
    mostDraws = std::max(mostDraws, static_cast<double>(programState->wholeDraws));
    if (!rules.inForce()) state.SkipWithError("the rules are not in force");
    kept += found;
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
}

void BM_GeneralLotteryHardRules(benchmark::State& state) {
  std::string rules;
  for (int pair = 0; pair < 10; ++pair) {
    rules += "[[apart]]\nstudents = [" + std::to_string(2 * pair + 1) + ", " +
             std::to_string(2 * pair + 2) + "]\ndistance = 1\n";
  }
  rules += "[[front]]\nstudents = [21, 22, 23]\nrows = 2\n[move]\nneighbours = true\n";
  runUnderRules(state, kHardStudents, rules);
}
BENCHMARK(BM_GeneralLotteryHardRules)->Unit(benchmark::kMillisecond)->Iterations(2000);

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

void BM_WholeDraw(benchmark::State& state) {
  mixdesk::ScriptedConsole session;
  mixdesk::ProgramState programState;
  prepareDraws(programState);
  float counter = 1;
  for (auto _ : state) {
    startDraw(programState, counter);
    mixdesk::runGeneralLottery(session.console, programState);
    benchmark::DoNotOptimize(programState.seatOf);
    counter = counter >= kDrawCounters ? 1 : counter + 1;
  }
}
BENCHMARK(BM_WholeDraw)->Unit(benchmark::kMicrosecond);

// The floor of a whole draw: the same texts on the console and the same numbers drawn,
// with the taken seats in one 64-bit mask made from the state, never cleared (a student's
// seat before the draw stays taken: all are 0 here). "same" is the share of the 200
// counters whose seats equal the general lottery's.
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

void BM_WholeDrawMaskFloor(benchmark::State& state) {
  mixdesk::ScriptedConsole session;
  mixdesk::ProgramState programState, lotteryState;
  prepareDraws(programState);
  prepareDraws(lotteryState);
  double same = 0;
  for (float counter = 1; counter <= kDrawCounters; ++counter) {
    startDraw(programState, counter);
    startDraw(lotteryState, counter);
    maskFloorDraw(session.console, programState);
    mixdesk::runGeneralLottery(session.console, lotteryState);
    same += programState.seatOf == lotteryState.seatOf;
  }
  float counter = 1;
  for (auto _ : state) {
    startDraw(programState, counter);
    maskFloorDraw(session.console, programState);
    benchmark::DoNotOptimize(programState.seatOf);
    counter = counter >= kDrawCounters ? 1 : counter + 1;
  }
  state.counters["same"] = same / kDrawCounters;
}
BENCHMARK(BM_WholeDrawMaskFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
