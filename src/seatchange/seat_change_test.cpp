#include "seatchange/seat_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/report.h"
#include "services/fatal.h"
#include "support/fatal_code.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::closableSeats;
using testing::fatalCodeOf;
using testing::layoutFileBytes;
using testing::numberedClass;
using testing::readBytes;
using testing::reveal;
using testing::rosterFileBytes;
using testing::seatsOf;
using testing::utf8;
using testing::WorkDirectory;
using testing::writeBytes;

// A seat change from files in a work directory, on a fixed clock.
struct SeatChangeTest : ::testing::Test {
  WorkDirectory directory;
  ScriptedConsole sc;
  ProgramState state;
  void SetUp() override {
    setClockForTesting([] { return ClockReading{2024, 4, 8, 10, 15, 42, 50}; });
  }
  void TearDown() override { setClockForTesting({}); }
  void files(int counter, const std::set<int>& closed, int students) {
    writeBytes(kLayoutFileName, layoutFileBytes(counter, closed));
    writeBytes(kRosterFileName, rosterFileBytes(numberedClass(students)));
  }
  bool graphicsBlank() const {
    for (int y = 0; y < kGraphicsHeight; ++y) {
      for (int x = 0; x < kGraphicsWidth; ++x) {
        if (sc.console.model().pixel(x, y) != 0) return false;
      }
    }
    return true;
  }
};

// The seats of the general lottery's known answer (five students, nobody in front, from
// program start); the report fixture is that seat change's chart on the fixed clock.
TEST_F(SeatChangeTest, AFirstSeatChangeOfFiveStudentsFromStartToEnd) {
  files(1, {}, 5);
  sc.frontEnd.type("\r" + reveal(2) + reveal(5) + "999\r" + "x ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{48, 32, 37, 7, 53}));
  EXPECT_EQ(readBytes(kReportFileName),
            readBytes(MIXDESK_SOURCE_DIR "/tests/fixtures/seatchange_worked_report.dat"));
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(2, {}));
  EXPECT_EQ(sc.console.model().rowText(12), std::string(29, ' ') + std::string(kCreditLine));
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
}

TEST_F(SeatChangeTest, Counter32766BecomesOne) {
  files(32766, {}, 5);
  sc.frontEnd.type("\r999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{33, 17, 21, 51, 37}));
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(1, {}));
}

TEST_F(SeatChangeTest, AGivenUpAttemptLeavesNothingForTheLaterPhases) {
  files(1, {}, 5);
  // Students 1 and 2 are seated in 18 and 17, then the attempt is given up; the new
  // one seats student 1 in seat 16, and the general draw may give out 17 and 18 again.
  sc.frontEnd.type("3\r" + reveal(1) + reveal(2) + "999\r" + "1\r" + reveal(1) + "999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{16, 39, 32, 20, 7}));
  std::string report = readBytes(kReportFileName);
  // Student 2's name stands in the report once per chart, at its final seat only.
  std::size_t first = report.find("S2"), second = report.find("S2", first + 1);
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(report.find("S2", second + 1), std::string::npos);
}

TEST_F(SeatChangeTest, CounterZeroGoesToTheSettingsMenuWithoutTheRoster) {
  writeBytes(kLayoutFileName, layoutFileBytes(0, {}));
  EXPECT_EQ(seatChange(sc.console, state), Screen::SettingsMenu);
  EXPECT_EQ(sc.console.model().dumpText(), std::string(24, '\n'));
  EXPECT_TRUE(graphicsBlank());
  EXPECT_FALSE(std::filesystem::exists(kReportFileName));
}

TEST_F(SeatChangeTest, NotEnoughSeatsIsRefusedBeforeAnythingIsDrawn) {
  files(9, closableSeats(), 22);  // 22 students, 21 seats
  std::string layout = readBytes(kLayoutFileName);
  sc.frontEnd.type("\r");
  EXPECT_EQ(seatChange(sc.console, state), Screen::SettingsMenu);
  EXPECT_NE(sc.console.model().dumpText().find(utf8(u8"生徒の人数 22 人、使える席の数 21 席")),
            std::string::npos);
  EXPECT_TRUE(graphicsBlank());
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
  EXPECT_EQ(state.generator.state, RandomSource{}.state);
  EXPECT_FALSE(std::filesystem::exists(kReportFileName));
  EXPECT_EQ(readBytes(kLayoutFileName), layout);
}

TEST_F(SeatChangeTest, AClassOfExactlyTheOpenSeatsIsSeated) {
  files(3, closableSeats(), 21);
  sc.frontEnd.type("\r999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  std::string report = readBytes(kReportFileName);
  EXPECT_EQ(report.find("  ＊  "), std::string::npos);  // no open seat left free
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(4, closableSeats()));
}

TEST_F(SeatChangeTest, MissingFilesStopWithFileNotFound) {
  EXPECT_EQ(fatalCodeOf([&] { seatChange(sc.console, state); }), kErrFileNotFound)
      << "no layout file";
  writeBytes(kLayoutFileName, layoutFileBytes(1, {}));
  EXPECT_EQ(fatalCodeOf([&] { seatChange(sc.console, state); }), kErrFileNotFound)
      << "no roster file";
  EXPECT_TRUE(graphicsBlank());
}

}  // namespace
}  // namespace mixdesk
