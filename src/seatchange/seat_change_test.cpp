#include "seatchange/seat_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "layout/layout_editor.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "seatchange/report.h"
#include "services/fatal.h"
#include "services/sequential_file.h"
#include "services/sjis.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::closableSeats;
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
// program start, computed from the generator's recurrence in general_lottery_test); the
// report fixture is that seat change's chart on the fixed clock, as the program wrote it
// when the fixture was added (commit eae97cb), with those five seats in it.
TEST_F(SeatChangeTest, AFirstSeatChangeOfFiveStudentsFromStartToEnd) {
  files(1, {}, 5);
  sc.frontEnd.type("\r" + reveal(2) + reveal(5) + "999\r" + "x ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{48, 32, 37, 7, 53}));
  EXPECT_EQ(readBytes(kReportFileName),
            readBytes(MIXDESK_SOURCE_DIR "/tests/fixtures/seatchange_worked_report.dat"));
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(2, {}));
  EXPECT_EQ(sc.console.model().rowText(12), std::string(29, ' ') + utf8(u8"mixdesk ｾｷｶﾞｴﾌﾟﾛｸﾞﾗﾑ"));
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
}

// Computed from the recurrence (tests/support/lottery_model.py): the shuffle reseeded
// with 32766, then five seats reseeded with 32767.
TEST_F(SeatChangeTest, Counter32766BecomesOne) {
  files(32766, {}, 5);
  sc.frontEnd.type("\r999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{33, 17, 21, 51, 37}));
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(1, {}));
}

// Closing the room's seats and saving before each seat change must not bring the same
// seats back: the save keeps the count the last seat change left.
TEST_F(SeatChangeTest, ALayoutSavedBetweenTwoSeatChangesKeepsTheSeatsFromComingBack) {
  files(1, {}, 5);
  sc.frontEnd.type("\r999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  const std::vector<float> first = seatsOf(state, 5);
  ScriptedConsole editor;
  editor.frontEnd.type("-1\rY");
  ProgramState editing;
  EXPECT_EQ(layoutEditor(editor.console, editing), Screen::SettingsMenu);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(2, {}));
  ScriptedConsole again;
  ProgramState second;
  again.frontEnd.type("\r999\r ");
  EXPECT_EQ(seatChange(again.console, second), Screen::End);
  EXPECT_NE(seatsOf(second, 5), first) << "the same answers after a save";
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(3, {}));
}

TEST_F(SeatChangeTest, AGivenUpAttemptLeavesNothingForTheLaterPhases) {
  files(1, {}, 5);
  // Students 1 and 2 are seated in 18 and 17, then the attempt is given up; the new
  // one seats student 1 in seat 16, and the general draw may give out 17 and 18 again.
  // The seats are computed from the recurrence by tests/support/lottery_model.py.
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

// The screen a seat change from the work directory's files waits on after the keys.
ScreenModel waitingScreen(const std::string& keys) {
  ScriptedConsole console;
  ProgramState fresh;
  console.frontEnd.type(keys);
  EXPECT_THROW(seatChange(console.console, fresh), ScriptEnded) << keys;
  return console.console.model();
}

// The rows first..last where the two screens differ in a cell (character or colour).
std::vector<int> differingRows(const ScreenModel& a, const ScreenModel& b, int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= kTextColumns; ++c) {
      if (!(a.cell(r, c) == b.cell(r, c))) {
        rows.push_back(r);
        break;
      }
    }
  }
  return rows;
}

bool samePlane(const ScreenModel& a, const ScreenModel& b) {
  for (int y = 0; y < kGraphicsHeight; ++y) {
    if (!std::equal(a.pixelRow(y), a.pixelRow(y) + kGraphicsWidth, b.pixelRow(y))) return false;
  }
  return true;
}

TEST_F(SeatChangeTest, RefusedLinesAtThePromptsOverTheBoardLeaveItAsItWas) {
  files(1, {0, 6, 49}, 5);
  const std::string confirmRow = std::string(29, ' ') + utf8(u8" 2 番  生徒2");
  struct Case {
    const char* prompt;
    std::string keysBefore;  // up to the prompt
    std::string refused;     // a line the prompt refuses
    std::string answer;      // the line then taken
    int shownRow;            // where the answer shows what follows
    std::string shown;
  };
  const Case cases[] = {
      // A letter at the count question; the count taken leads to the first requester.
      {"front count", "", "2x\r", "1\r", 23, std::string(29, ' ') + utf8(u8"出席番号は？　")},
      // A "y" typed during the drawing animation stands before the number.
      {"front attendance", "2\r" + reveal(1), "y2\r", "2\r", 22, confirmRow},
      {"general attendance", "\r", "abc\r", "2\r", 22, confirmRow},
      {"general attendance after a reveal", "\r" + reveal(1), "y2\r", "2\r", 22, confirmRow},
  };
  for (const Case& c : cases) {
    const ScreenModel before = waitingScreen(c.keysBefore);
    const ScreenModel refused = waitingScreen(c.keysBefore + c.refused);
    EXPECT_EQ(differingRows(before, refused, 1, 23), std::vector<int>{}) << c.prompt;
    EXPECT_TRUE(samePlane(before, refused)) << c.prompt;
    EXPECT_EQ(refused.scrollCount(), 0u) << c.prompt;
    EXPECT_EQ(refused.rowText(24), utf8(u8"再入力してください")) << c.prompt;
    EXPECT_EQ(refused.cursorRow(), before.cursorRow()) << c.prompt;
    EXPECT_EQ(refused.cursorColumn(), before.cursorColumn()) << c.prompt;
    const ScreenModel answered = waitingScreen(c.keysBefore + c.refused + c.answer);
    EXPECT_EQ(answered.rowText(c.shownRow), c.shown) << c.prompt;
    EXPECT_EQ(answered.rowText(24), "") << c.prompt;
    EXPECT_EQ(differingRows(before, answered, 1, 4), std::vector<int>{}) << c.prompt;
  }
}

TEST_F(SeatChangeTest, RefusedNumbersOverTheBoardSayWhyOnRow24UntilTheNextAnswer) {
  files(1, {0, 6, 49}, 5);
  writeBytes("MIXDESK.RULES", "[[fixed]]\nstudent = 4\nrow = 8\ncolumn = 7\n");
  const std::string outOfRange = utf8(u8"1 から 5 までの番号を入力してください");
  struct Case {
    const char* prompt;
    std::string keysBefore;  // up to the prompt
    std::string refused;     // a number the screen refuses
    std::string message;     // what row 24 says then
    std::string answer;      // a number then taken
  };
  const Case cases[] = {
      {"front count too high", "", "14\r", utf8(u8"0 から 13 までの人数を入力してください"), "1\r"},
      {"front number 0", "2\r", "0\r", outOfRange, "2\r"},
      {"front number above the class", "2\r", "6\r", outOfRange, "2\r"},
      {"front number negative", "2\r", "-3\r", outOfRange, "2\r"},
      {"front empty line", "2\r", "\r", outOfRange, "2\r"},
      {"front student seated", "2\r" + reveal(1), "1\r", utf8(u8"1 番の人の席はもう決まっています"),
       "2\r"},
      {"front student a rule seats", "2\r", "4\r", utf8(u8"4 番の人の席は規則で決まっています"),
       "2\r"},
      {"general fraction", "\r", "2.5\r", outOfRange, "2\r"},
      {"general student revealed", "\r" + reveal(3), "3\r",
       utf8(u8"3 番の人の席はもう決まっています"), "2\r"},
      {"general front student", "1\r" + reveal(5), "5\r",
       utf8(u8"5 番の人の席はもう決まっています"), "2\r"},
  };
  for (const Case& c : cases) {
    const ScreenModel before = waitingScreen(c.keysBefore);
    const ScreenModel refused = waitingScreen(c.keysBefore + c.refused);
    EXPECT_EQ(differingRows(before, refused, 1, 21), std::vector<int>{}) << c.prompt;
    EXPECT_TRUE(samePlane(before, refused)) << c.prompt;
    EXPECT_EQ(refused.rowText(24), c.message) << c.prompt;
    EXPECT_EQ(refused.rowText(23), before.rowText(23)) << c.prompt << ": asked again as before";
    // A second refusal replaces the first; the next answer taken clears it.
    const ScreenModel twice = waitingScreen(c.keysBefore + c.refused + "x\r");
    EXPECT_EQ(twice.rowText(24), utf8(u8"再入力してください")) << c.prompt;
    const ScreenModel answered = waitingScreen(c.keysBefore + c.refused + c.answer);
    EXPECT_EQ(answered.rowText(24), "") << c.prompt;
    EXPECT_EQ(answered.scrollCount(), 0u) << c.prompt;
  }
}

TEST_F(SeatChangeTest, CounterZeroLeavesItsReasonForTheSettingsMenu) {
  writeBytes(kLayoutFileName, layoutFileBytes(0, {}));
  EXPECT_EQ(seatChange(sc.console, state), Screen::SettingsMenu);
  EXPECT_EQ(sjisToUtf8(state.menuMessage),
            utf8(u8"まだ座席配置が保存されていません。１で座席配置を設定してください"));
}

TEST_F(SeatChangeTest, EveryLabelKeepsToItsCellAndTheReportKeepsItsFields) {
  // Display names of 2, 5, 6, 8, 9 and 14 bytes, two revealed one by one, then all.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"林一", "林"},       {"阿部", "ABCDE"},     {"山田", "山田花"},
      {"中村", "中村ゆい"}, {"青木", "A中村ゆい"}, {"中村唯", "中村ゆいちゃん"},
  };
  writeBytes(kLayoutFileName, layoutFileBytes(1, {}));
  writeBytes(kRosterFileName, rosterFileBytes(names));
  sc.frontEnd.type("\r" + reveal(1) + reveal(6) + "999\r");
  EXPECT_THROW(seatChange(sc.console, state), ScriptEnded);  // the ending waits for Space
  const ScreenModel& model = sc.console.model();
  const std::string report = readBytes(kReportFileName);
  for (int seat = 0; seat < kSeatCount; ++seat) {
    const int r = seat / kSeatColumns, c = seat % kSeatColumns;
    const std::string& label = state.seatLabel[seat];
    // The cell from the label's column to its right border: the label fitted to it,
    // blanks after it; nothing of the mark and nothing of a neighbour's label.
    std::string cell;
    for (int i = 0; i < 8; ++i)
      cell += static_cast<char>(model.cell(6 + 2 * r, 8 + 10 * c + i).byte);
    std::string expected = cellText(label);
    expected.resize(8, ' ');
    EXPECT_EQ(sjisToUtf8(cell), sjisToUtf8(expected)) << seat;
    // The report's student view holds the seat's 6-byte field at byte 12c of line 9 + r.
    std::size_t line = 0;
    for (int n = 0; n < 8 + r; ++n) line = report.find("\r\n", line) + 2;
    EXPECT_EQ(report.substr(line + 12 * c, 6), fieldOf(label)) << seat;
  }
  EXPECT_EQ(cellText("A中村ゆい"), "A中村ゆ ");         // the 8th byte would split い
  EXPECT_NE(report.find("A中村 "), std::string::npos);  // the 6th byte would split ゆ
}

TEST_F(SeatChangeTest, MissingFilesStopWithFileNotFoundAndSayWhichAndWhatToDo) {
  try {
    seatChange(sc.console, state);
    FAIL() << "no layout file";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kErrFileNotFound);
    EXPECT_EQ(
        sjisToUtf8(error.detail()),
        utf8(u8"座席ファイル MIXDESK.CFG がありません。環境設定の１で座席配置を設定してください"));
  }
  writeBytes(kLayoutFileName, layoutFileBytes(1, {}));
  try {
    seatChange(sc.console, state);
    FAIL() << "no roster file";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kErrFileNotFound);
    EXPECT_EQ(
        sjisToUtf8(error.detail()),
        utf8(u8"名簿ファイル SEITO.DAT がありません。環境設定の２で生徒氏名を入力してください"));
  }
  EXPECT_TRUE(graphicsBlank());
}

}  // namespace
}  // namespace mixdesk
