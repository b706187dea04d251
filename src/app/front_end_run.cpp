#include "app/front_end_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#include "app/screen_chain.h"
#include "flow/program_state.h"
#include "services/console.h"
#include "services/fatal.h"

namespace mixdesk {

namespace {

constexpr int kExitBreak = 130;
constexpr int kExitSignalBase = 128;

// Shows the rest of an error report and restores the console; a signal that arrives
// while the report waits for its key ends the program at once.
template <typename ShowReport>
int endAfterReport(Console& console, int status, ShowReport showReport) {
  try {
    showReport();
  } catch (const Terminated& terminated) {
    status = kExitSignalBase + terminated.signal();
  }
  console.restore();
  return status;
}

}  // namespace

int runScreensOn(FrontEnd& frontEnd) {
  return runOnFrontEnd(frontEnd, [](Console& console) {
    auto state = std::make_unique<ProgramState>();
    runScreens(console, *state);
  });
}

int runOnFrontEnd(FrontEnd& frontEnd, const std::function<void(Console&)>& body) {
  auto console = std::make_unique<Console>(frontEnd);
  try {
    console->setUp();
    body(*console);
  } catch (const FatalError& error) {
    // A fatal error is a failure: the report shows, and the exit status says so.
    return endAfterReport(*console, kExitFailure, [&] { console->showFatalReport(error); });
  } catch (const BreakRequest&) {
    return endAfterReport(*console, kExitBreak, [&] { console->showBreakReport(); });
  } catch (const Terminated& terminated) {
    console->restore();
    return kExitSignalBase + terminated.signal();
  } catch (const std::exception& error) {
    console->restore();
    std::fprintf(stderr, "mixdesk: %s\n", error.what());
    return kExitFailure;
  }
  console->restore();
  return EXIT_SUCCESS;
}

}  // namespace mixdesk
