// Times one whole seat change of a full class on the scripted console: 56 students,
// 13 of them front requesters, everybody revealed one by one, the report appended and
// the layout file rewritten (in a directory on tmpfs, so the disk does not count).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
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
    auto session = std::make_unique<mixdesk::ScriptedConsole>();
    typeSeatChange(session->frontEnd);
    mixdesk::ProgramState programState;
    state.ResumeTiming();
    benchmark::DoNotOptimize(mixdesk::seatChange(session->console, programState));
  }
}
BENCHMARK(BM_WholeSeatChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
