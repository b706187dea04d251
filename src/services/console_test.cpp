// Known answers: the printed numbers follow the console's rules for a number (a sign place,
// the digits, a blank; tests/support/number_form_model.py recomputes the digits);
// "再入力してください" and the other texts are the console's own words (services/console.cpp),
// copied; the 255-byte line is services/line_editor.h's kMaxLineBytes.
#include "services/console.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

const std::string kRetry = utf8(u8"再入力してください");

class ConsoleTest : public ::testing::Test {
 protected:
  std::string row(int r) const { return sc.console.model().rowText(r); }
  const ScreenModel& model() const { return sc.console.model(); }

  ScriptedConsole sc;
  Console& console = sc.console;
};

// --- print --------------------------------------------------------------------

TEST_F(ConsoleTest, PrintsNumbersWithTheirSignPlaceAndOneBlank) {
  struct Case {
    float value;
    std::string shown;
  };
  const Case cases[] = {
      {7, " 7 "}, {-1, "-1 "}, {0, " 0 "}, {-0.25f, "-.25 "}, {12345678, " 1.234568E+07 "}};
  for (const Case& c : cases) {
    console.clearScreen();
    console.printNumber(c.value, false);
    EXPECT_EQ(row(1), c.shown.substr(0, c.shown.size() - 1)) << c.shown;
    EXPECT_EQ(model().cursorColumn(), static_cast<int>(c.shown.size()) + 1) << c.shown;
  }
}

TEST_F(ConsoleTest, NumberAtRow6Column10FillsColumns10To12) {
  console.locate(6, 10);
  console.printNumber(5);
  EXPECT_EQ(model().cell(6, 10).byte, ' ');
  EXPECT_EQ(model().cell(6, 11).byte, '5');
  EXPECT_EQ(model().cell(6, 12).byte, ' ');
  EXPECT_EQ(model().cursorRow(), 7);
  EXPECT_EQ(model().cursorColumn(), 1);
}

TEST_F(ConsoleTest, PrintEndsTheLineUnlessToldNot) {
  console.printText("ならべ丸");
  console.printText("A", false);
  console.printText("B");
  EXPECT_EQ(row(1), utf8(u8"ならべ丸"));
  EXPECT_EQ(row(2), "AB");
  EXPECT_EQ(model().cursorRow(), 3);
}

// --- locate, colour, lines --------------------------------------------------------

TEST_F(ConsoleTest, LocateAndColourTakeWholeNumbersInRange) {
  console.locate(24.5f, 80.4f);  // halves to even: 24, 80
  EXPECT_EQ(model().cursorRow(), 24);
  EXPECT_EQ(model().cursorColumn(), 80);
  console.locate(25, 1);
  console.setColour(31);
  EXPECT_EQ(model().colour(), 31);
  console.setColour(0);
  EXPECT_EQ(model().colour(), 0);
}

TEST_F(ConsoleTest, OutOfRangeArgumentsStopWithTheirError) {
  struct Case {
    float row, column, colour;
    int code;
    const char* why;
  };
  const Case cases[] = {
      {0, 1, 7, kErrIllegalArgument, "row 0"},
      {26, 1, 7, kErrIllegalArgument, "row 26"},
      {25.5f, 1, 7, kErrIllegalArgument, "row 25.5 rounds to 26"},
      {1, 0, 7, kErrIllegalArgument, "column 0"},
      {1, 81, 7, kErrIllegalArgument, "column 81"},
      {1, 1, -1, kErrIllegalArgument, "colour -1"},
      {1, 1, 32, kErrIllegalArgument, "colour 32"},
      {40000, 1, 7, kErrOverflow, "row beyond a whole number"},
      {1, 1, 40000, kErrOverflow, "colour beyond a whole number"},
  };
  for (const Case& c : cases) {
    try {
      console.locate(c.row, c.column);
      console.setColour(c.colour);
      ADD_FAILURE() << c.why;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), c.code) << c.why;
    }
  }
}

TEST_F(ConsoleTest, DrawsLinesThroughWholeNumbers) {
  console.drawLine(0.5f, 3, 2.5f, 3, 7);  // 0..2
  EXPECT_EQ(model().pixel(0, 3), 7);
  EXPECT_EQ(model().pixel(2, 3), 7);
  EXPECT_EQ(model().pixel(3, 3), 0);
  console.drawLine(1, 3, 1, 3, 0);
  EXPECT_EQ(model().pixel(1, 3), 0);
}

// --- keys and pauses -----------------------------------------------------------------

// A front end with no keyboard at all: every wait ends with nothing typed.
class SilentFrontEnd : public FrontEnd {
 public:
  void setUp(ScreenModel&) override {}
  void restore(const ScreenModel&) override {}
  void render(ScreenModel&) override { ++renders; }
  void waitForKeys(ScreenModel&, long timeoutMicros) override { waits.push_back(timeoutMicros); }
  void idle(ScreenModel&, long) override {}
  void beep() override {}
  int renders = 0;
  std::vector<long> waits;
};

TEST(ConsolePoll, ReturnsTheOldestKeyOrNothing) {
  SilentFrontEnd frontEnd;
  Console console(frontEnd);
  console.model().pushKey("a");
  console.model().pushKey("b");
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "b");
  EXPECT_EQ(frontEnd.renders, 0);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(frontEnd.renders, 1);  // the screen is shown while nothing is typed
  ASSERT_EQ(frontEnd.waits.size(), 1u);
  EXPECT_GT(frontEnd.waits[0], 0);
}

TEST_F(ConsoleTest, PollDeliversScriptedKeysInOrderThenTheScriptEnds) {
  sc.frontEnd.type("O漢");
  sc.frontEnd.key(std::string("\0;", 2));
  EXPECT_EQ(console.pollKey(), "O");
  EXPECT_EQ(console.pollKey(), "漢");
  EXPECT_EQ(console.pollKey(), std::string("\0;", 2));
  EXPECT_THROW(console.pollKey(), ScriptEnded);
}

TEST_F(ConsoleTest, PausesCountStepsAndKeepTypedKeys) {
  console.model().pushKey("x");
  console.pause(20000);
  console.pause(0);  // nothing to wait for
  ASSERT_EQ(sc.frontEnd.pauses().size(), 1u);
  EXPECT_EQ(sc.frontEnd.pauses()[0], 20000);
  EXPECT_EQ(console.pollKey(), "x");
}

TEST(ConsolePause, StepsAreMicrosecondsOfTheConfiguredStep) {
  ScriptedFrontEnd frontEnd;
  Console console(frontEnd, 50);
  console.pause(3);
  EXPECT_EQ(frontEnd.pauses(), std::vector<long>{150});
}

TEST(ConsolePause, PartStepsRoundToTheNearestHalvesUp) {
  ScriptedFrontEnd frontEnd;
  Console console(frontEnd, 10);
  console.pause(2.5f);         // a half: up
  console.pause(3.5f);         // up again, not to the even
  console.pause(2.4999998f);   // the float just below a half: down
  console.pause(16777216.0f);  // a whole beyond float's step of one
  EXPECT_EQ(frontEnd.pauses(), (std::vector<long>{30, 40, 20, 167772160}));
}

// --- line input ------------------------------------------------------------------------

TEST_F(ConsoleTest, NumberInputEchoesAfterThePromptAndEndsTheLine) {
  console.locate(10, 5);
  sc.frontEnd.type("42\r");
  EXPECT_EQ(console.inputNumber("人数"), 42);
  EXPECT_EQ(row(10), utf8(u8"    人数42"));
  EXPECT_EQ(model().cursorRow(), 11);
  EXPECT_EQ(model().cursorColumn(), 1);
  EXPECT_FALSE(model().cursorVisible());
}

TEST_F(ConsoleTest, TheCursorShowsWhileTheLineIsTyped) {
  sc.frontEnd.type("1");
  EXPECT_THROW(console.inputNumber("? "), ScriptEnded);
  EXPECT_TRUE(model().cursorVisible());
  EXPECT_EQ(row(1), "? 1");
  EXPECT_EQ(model().cursorColumn(), 4);
}

TEST_F(ConsoleTest, NumberInputTakesTheParsedForms) {
  struct Case {
    std::string typed;
    float value;
  };
  const Case cases[] = {
      {"12\r", 12}, {"１２\r", 12}, {"1 2\r", 12},  {"\r", 0},
      {"-5\r", -5}, {" 7 \r", 7},   {"&H1F\r", 31}, {"999\r", 999},
  };
  for (const Case& c : cases) {
    ScriptedConsole fresh;
    fresh.frontEnd.type(c.typed);
    EXPECT_EQ(fresh.console.inputNumber("N="), c.value) << c.typed;
    EXPECT_EQ(fresh.console.model().rowText(3), "") << c.typed << " was refused";
  }
}

TEST_F(ConsoleTest, BackspaceTakesBackWholeCharacters) {
  sc.frontEnd.type("山田\b中\r");
  EXPECT_EQ(console.inputText("名前"), "山中");
  EXPECT_EQ(row(1), utf8(u8"名前山中"));

  sc.frontEnd.type("13\b\b\b\b2\r");  // more Backspaces than characters
  EXPECT_EQ(console.inputNumber("N"), 2);
  EXPECT_EQ(row(2), "N2");
}

TEST_F(ConsoleTest, BackspaceFollowsTheLineAcrossTheRowEnd) {
  console.locate(25, 75);
  // 4 bytes to column 79, then a double-byte character moved whole to the next row
  // (scrolling the screen), then taken back: column 80 of the first row is next.
  sc.frontEnd.type("abcd漢\bx\r");
  EXPECT_EQ(console.inputText("P"), "abcdx");
  EXPECT_EQ(row(24), std::string(74, ' ') + "Pabcdx");
  EXPECT_EQ(row(25), "");
}

// However a line was typed and corrected, the screen ends up as if the prompt and the
// final line had been printed in one go.
TEST(ConsoleLineEcho, EditingLeavesTheScreenAsPrintingTheLine) {
  std::mt19937 random(2024);
  const std::vector<std::string> keys = {"a", "b", "漢", "\xB1", "\b", "\b"};
  for (int run = 0; run < 200; ++run) {
    ScriptedConsole sc;
    const int row = 1 + static_cast<int>(random() % 20);
    const int column = 1 + static_cast<int>(random() % 80);
    sc.console.locate(row, column);
    const int count = static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) sc.frontEnd.key(keys[random() % keys.size()]);
    sc.frontEnd.type("\r");
    const std::string line = sc.console.inputText("P>");

    ScreenModel expected;
    expected.locate(row, column);
    expected.print("P>" + line);
    expected.newLine();
    const ScreenModel& actual = sc.console.model();
    ASSERT_EQ(actual.dumpText(), expected.dumpText()) << "run " << run;
    ASSERT_EQ(actual.cursorRow(), expected.cursorRow()) << "run " << run;
  }
}

TEST_F(ConsoleTest, LinesStopAt255BytesWithABeep) {
  sc.frontEnd.type(std::string(256, 'A') + "漢\r");
  EXPECT_EQ(console.inputText(""), std::string(255, 'A'));
  EXPECT_EQ(sc.frontEnd.beeps(), 2);
  EXPECT_EQ(row(4), std::string(15, 'A'));  // 255 = 3 * 80 + 15
  EXPECT_EQ(model().cursorRow(), 5);
}

// A burst of 2000 keys that arrives in one read (all queued before the line input
// takes the first): the line keeps its first 255 bytes, every further key beeps, and
// the keys behind the Enter wait in order for the next input and the polls.
TEST_F(ConsoleTest, BurstOf2000KeysKeepsTheFirst255BytesAndEveryLaterKey) {
  struct Case {
    std::string key;  // the key repeated 2000 times
    std::size_t kept;
  };
  const Case cases[] = {
      {"a", 255}, {"漢", 127},  // double-byte: 254 bytes, the 128th would pass the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScriptedConsole burst;
    ScreenModel& queue = burst.console.model();
    for (int i = 0; i < 2000; ++i) queue.pushKey(c.key);
    for (std::string key : {"\r", "4", "2", "\r", "x", "Y", "y"}) queue.pushKey(key);
    std::string expected;
    for (std::size_t i = 0; i < c.kept; ++i) expected += c.key;
    EXPECT_EQ(burst.console.inputText(""), expected);
    EXPECT_EQ(burst.frontEnd.beeps(), static_cast<int>(2000 - c.kept));
    EXPECT_EQ(burst.console.inputNumber(""), 42);
    for (std::string key : {"x", "Y", "y"}) EXPECT_EQ(burst.console.pollKey(), key);
    EXPECT_EQ(queue.queuedKeys(), 0u);
  }
}

TEST_F(ConsoleTest, RefusedNumberLineAsksAgainBelow) {
  console.locate(22, 1);
  sc.frontEnd.type("12x\r5\r");
  EXPECT_EQ(console.inputNumber("何人ですか"), 5);
  // "12x" stood on row 22; after the refusal row 23 stayed empty, the request was on
  // row 24 and the prompt again on row 25, whose Enter scrolled everything up by one.
  EXPECT_EQ(row(21), utf8(u8"何人ですか12x"));
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(row(23), kRetry);
  EXPECT_EQ(row(24), utf8(u8"何人ですか5"));
  EXPECT_EQ(row(25), "");
}

TEST_F(ConsoleTest, RefusalBeforeTheNextEnterLeavesTheScreenAsDescribed) {
  console.locate(22, 1);
  sc.frontEnd.type("12x\r");
  EXPECT_THROW(console.inputNumber("何人ですか"), ScriptEnded);
  EXPECT_EQ(row(22), utf8(u8"何人ですか12x"));
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), kRetry);
  EXPECT_EQ(row(25), utf8(u8"何人ですか"));
  EXPECT_EQ(model().cursorColumn(), 11);
}

TEST_F(ConsoleTest, ParserErrorsAreShownAboveTheRequest) {
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"1E99\r", utf8(u8"計算結果がオーバーフローしました(ERR=6)")},
      {"1.5%\r", utf8(u8"変数,式の型が一致しません(ERR=13)")},
  };
  for (const Case& c : cases) {
    ScriptedConsole fresh;
    fresh.frontEnd.type(c.typed + "3\r");
    EXPECT_EQ(fresh.console.inputNumber("N="), 3) << c.typed;
    const ScreenModel& m = fresh.console.model();
    EXPECT_EQ(m.rowText(2), "") << c.typed;
    EXPECT_EQ(m.rowText(3), c.message) << c.typed;
    EXPECT_EQ(m.rowText(4), kRetry) << c.typed;
    EXPECT_EQ(m.rowText(5), "N=3") << c.typed;
  }
}

// --- refusal in place, for prompts over a drawing --------------------------------

// Rows 1..21 filled with text in two colours, the prompt's place at row 23, column 30.
class InPlaceTest : public ConsoleTest {
 protected:
  void SetUp() override {
    for (int r = 1; r <= 21; ++r) {
      console.setColour(r % 2 == 0 ? 4 : 7);
      console.locate(r, 8);
      console.printText(r % 3 == 0 ? "  ＊  " : "山田");
    }
    console.setColour(7);
    before_ = model();
    console.locate(23, 30);
  }
  // True when rows 1..21 are cell for cell as they were before the input.
  bool upperRowsKept() const {
    for (int r = 1; r <= 21; ++r) {
      for (int c = 1; c <= kTextColumns; ++c) {
        if (!(model().cell(r, c) == before_.cell(r, c))) return false;
      }
    }
    return true;
  }
  std::string promptRow(std::string_view typed) const {
    return std::string(29, ' ') + utf8(u8"人数は？") + std::string(typed);
  }

  ScreenModel before_;
};

TEST_F(InPlaceTest, RefusedLineIsAskedAgainAtThePromptsPlace) {
  sc.frontEnd.type("12x\r");
  EXPECT_THROW(console.inputNumber("人数は？", Refusal::InPlace), ScriptEnded);
  EXPECT_TRUE(upperRowsKept());
  EXPECT_EQ(model().scrollCount(), 0u);
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(row(23), promptRow(""));  // the typed text is gone
  EXPECT_EQ(row(24), kRetry);
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(model().cursorRow(), 23);
  EXPECT_EQ(model().cursorColumn(), 38);
}

TEST_F(InPlaceTest, TheAnswerTakenClearsTheRequest) {
  sc.frontEnd.type("12x\r1 2a\r１２\r");
  EXPECT_EQ(console.inputNumber("人数は？", Refusal::InPlace), 12);
  EXPECT_TRUE(upperRowsKept());
  EXPECT_EQ(model().scrollCount(), 0u);
  EXPECT_EQ(row(23), promptRow(utf8(u8"１２")));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(model().cursorRow(), 24);  // Enter ended the line
  EXPECT_EQ(model().cursorColumn(), 1);
}

TEST_F(InPlaceTest, ParserErrorsShowBeforeTheRequestOnRow24) {
  sc.frontEnd.type("1E99\r");
  EXPECT_THROW(console.inputNumber("人数は？", Refusal::InPlace), ScriptEnded);
  EXPECT_EQ(row(24), utf8(u8"計算結果がオーバーフローしました(ERR=6) 再入力してください"));
  // A plain refusal after an error's message leaves nothing of the longer text.
  ScriptedConsole again;
  again.frontEnd.type("1.5%\rx\r");
  again.console.locate(23, 30);
  EXPECT_THROW(again.console.inputNumber("人数は？", Refusal::InPlace), ScriptEnded);
  EXPECT_EQ(again.console.model().rowText(24), kRetry);
}

TEST_F(InPlaceTest, TypingKeepsToThePromptsRow) {
  // From column 77 four columns are left: a fifth character, or a double-byte one in
  // column 80, beeps like a key past the 255 bytes.
  console.locate(23, 75);
  sc.frontEnd.type("123漢4\r");
  EXPECT_EQ(console.inputNumber("N=", Refusal::InPlace), 1234);
  EXPECT_EQ(sc.frontEnd.beeps(), 1);
  EXPECT_EQ(row(23), std::string(74, ' ') + "N=1234");
  EXPECT_EQ(row(24), "");
  // On the last row the line ends without scrolling.
  console.locate(25, 70);
  sc.frontEnd.type("12345678\r");
  EXPECT_EQ(console.inputNumber("N=", Refusal::InPlace), 12345678);
  EXPECT_EQ(model().scrollCount(), 0u);
  EXPECT_TRUE(upperRowsKept());
}

TEST_F(InPlaceTest, TextInputAndKeysTypedAheadToo) {
  // Keys waiting in the queue before the prompt are typed into it, refusal or not.
  for (const char* key : {"A", ",", "B", "\r"}) console.model().pushKey(key);
  sc.frontEnd.type("AB\r");
  EXPECT_EQ(console.inputText("人数は？", Refusal::InPlace), "AB");
  EXPECT_TRUE(upperRowsKept());
  EXPECT_EQ(row(23), promptRow("AB"));
  EXPECT_EQ(row(24), "");
}

TEST_F(ConsoleTest, TextInputRefusesASecondItem) {
  sc.frontEnd.type("A,B\r\"A,B\"\r");
  EXPECT_EQ(console.inputText("名前"), "A,B");
  EXPECT_EQ(row(3), kRetry);
  EXPECT_EQ(row(4), utf8(u8"名前\"A,B\""));
}

TEST_F(ConsoleTest, EmptyTextLineGivesTheEmptyText) {
  sc.frontEnd.type("\r");
  EXPECT_EQ(console.inputText("T"), "");
  EXPECT_EQ(model().cursorRow(), 2);
}

TEST_F(ConsoleTest, IgnoresSpecialKeysInALine) {
  sc.frontEnd.type("1");
  sc.frontEnd.key(std::string("\0H", 2));
  sc.frontEnd.type("2\r");
  EXPECT_EQ(console.inputNumber(""), 12);
}

TEST_F(ConsoleTest, CtrlCBreaksTheInputAtTheCursor) {
  console.locate(5, 1);
  sc.frontEnd.type("12\x03");
  EXPECT_THROW(console.inputNumber("N="), BreakRequest);
  EXPECT_EQ(row(5), "N=12*Break*");
  EXPECT_FALSE(model().cursorVisible());

  sc.frontEnd.type("k");
  console.showBreakReport();
  EXPECT_EQ(row(6), utf8(u8"何かキーを押してください"));
  EXPECT_EQ(model().cursorRow(), 7);
  EXPECT_EQ(sc.frontEnd.keysLeft(), 0u);
}

// --- reports -------------------------------------------------------------------------

TEST_F(ConsoleTest, FatalReportOnAClearedScreen) {
  console.clearScreen();
  console.model().pushKey("typed before");  // discarded
  sc.frontEnd.type("x");
  console.showFatalReport(FatalError(kErrFileNotFound, "1A2B:0C3D"));
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), utf8(u8"ファイルが見つかりません(ERR=53)"));
  EXPECT_EQ(row(3), "module=MIXDESK  at address 1A2B:0C3D");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(5), utf8(u8"何かキーを押してください"));
  EXPECT_EQ(model().cursorRow(), 6);
  EXPECT_EQ(model().cursorColumn(), 1);
  EXPECT_FALSE(model().hasKey());
  EXPECT_EQ(sc.frontEnd.keysLeft(), 0u);  // the one key the report waited for
  EXPECT_EQ(sc.frontEnd.pauses().size(), 1u);
}

TEST_F(ConsoleTest, FatalReportWaitsForAKey) {
  console.locate(10, 20);
  console.printText("here", false);
  EXPECT_THROW(console.showFatalReport(FatalError(kErrIllegalArgument, "0000:0001")), ScriptEnded);
  EXPECT_EQ(row(11), utf8(u8"引数が許される範囲ではありません(ERR=5)"));
  EXPECT_EQ(row(12), "module=MIXDESK  at address 0000:0001");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), utf8(u8"何かキーを押してください"));
}

TEST_F(ConsoleTest, FatalReportShowsTheDetailLine) {
  sc.frontEnd.type(" ");
  console.showFatalReport(FatalError(kErrInputPastEnd, "0000:0002", "SEITO.DAT"));
  EXPECT_EQ(row(2), utf8(u8"ファイルの終わりに達しました(ERR=62)"));
  EXPECT_EQ(row(3), "SEITO.DAT");
  EXPECT_EQ(row(4), "module=MIXDESK  at address 0000:0002");
  EXPECT_EQ(row(6), utf8(u8"何かキーを押してください"));
}

TEST_F(ConsoleTest, SetUpAndRestoreReachTheFrontEnd) {
  console.setUp();
  EXPECT_TRUE(sc.frontEnd.isSetUp());
  console.restore();
  EXPECT_TRUE(sc.frontEnd.isRestored());
}

}  // namespace
}  // namespace mixdesk

namespace mixdesk {
namespace {

TEST(PauseStep, OnlyAWholeNumberUpToOneSecondIsAStep) {
  struct Case {
    const char* text;
    long step;  // -1: refused
  };
  const Case cases[] = {
      {"0", 0},
      {"50", 50},
      {"1000000", 1'000'000},
      {"0001000000", 1'000'000},        // leading zeros are still the number
      {"1000001", -1},                  // more than a second
      {"4611686018427387904", -1},      // would overflow the pause length
      {"99999999999999999999999", -1},  // beyond any integer type
      {"-1", -1},
      {"+5", -1},
      {" 5", -1},
      {"5 ", -1},
      {"1.5", -1},
      {"abc", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStepMicros(c.text), c.step) << '"' << c.text << '"';
}

}  // namespace
}  // namespace mixdesk
