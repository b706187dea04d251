// Known answers: the bytes are counted from the file's rules: the counter's line, then 56
// lines of a seat's number or -1, each ended by CR LF (counter 1, seats 0 and 55 open: 3 +
// 3 + 54 x 4 + 4 = 226); tests/support/class_files.h's layoutFileBytes builds the same by
// those rules.
#include "layout/layout_file.h"

#include <gtest/gtest.h>

#include <string>

#include "services/fatal.h"
#include "support/class_files.h"
#include "support/fatal_code.h"
#include "support/screen_cells.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::layoutFileBytes;
using testing::readBytes;
using testing::writeBytes;

class LayoutFile : public ::testing::Test {
 protected:
  // Only entries 0..55 become -1; the rest of the array keeps the zeros of its initialiser, which
  // the writer never reaches because it stops at kLastSeat.
  static std::array<float, kArraySize> allOpen() {
    std::array<float, kArraySize> layout{};
    for (int seat = 0; seat < 56; ++seat) layout[seat] = -1;
    return layout;
  }
  // Each call reads into a fresh state, so nothing from an earlier failed read can carry over into
  // the next case.
  static int readErrorCode() {
    ProgramState state;
    return testing::fatalCodeOf([&] { readLayoutFile(state); });
  }

  testing::WorkDirectory dir;
};

// The size is the counter's "1" CR LF, 3 bytes, plus 56 lines of "-1" CR LF at 4 bytes each: 3 +
// 224 = 227.
TEST_F(LayoutFile, AllOpenWithCounterOneIs227Bytes) {
  writeLayoutFile(1, allOpen());
  const std::string bytes = readBytes("MIXDESK.CFG");
  EXPECT_EQ(bytes.size(), 227u);
  std::string expected = "1\r\n";
  for (int i = 0; i < 56; ++i) expected += "-1\r\n";
  EXPECT_EQ(bytes, expected);
}

// Seat 0 shortens the file by one byte, because "0" is a character less than "-1"; "55" is as long
// as "-1", so seat 55 changes nothing and 226 remain. The last 8 bytes are the two four-byte lines
// of seats 54 and 55.
TEST_F(LayoutFile, ClosedSeatsAreWrittenAsTheirOwnIndex) {
  std::array<float, kArraySize> layout = allOpen();
  layout[0] = 0;
  layout[55] = 55;
  writeLayoutFile(1, layout);
  const std::string bytes = readBytes("MIXDESK.CFG");
  EXPECT_EQ(bytes.size(), 226u);
  EXPECT_EQ(bytes.substr(0, 10), "1\r\n0\r\n-1\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "-1\r\n55\r\n");
  EXPECT_EQ(bytes, layoutFileBytes(1, {0, 55}));
}

// The old content is longer than any layout, so bytes left behind after the new text would make
// the comparison fail. The counter is kHighestCounter, the longest one written.
TEST_F(LayoutFile, WritingReplacesTheWholeFile) {
  writeBytes("MIXDESK.CFG", std::string(1000, 'x'));
  std::array<float, kArraySize> layout = allOpen();
  layout[37] = 37;
  writeLayoutFile(32766, layout);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), layoutFileBytes(32766, {37}));
}

TEST_F(LayoutFile, ReadsBackWhatWasWritten) {
  std::array<float, kArraySize> layout = allOpen();
  layout[0] = 0;
  layout[49] = 49;
  writeLayoutFile(2, layout);
  ProgramState state;
  // A marker just behind the last seat: it survives only if the reading loop ends at seat 55.
  state.layoutMap[56] = 7;
  readLayoutFile(state);
  EXPECT_EQ(state.runCounter, 2);
  for (int seat = 0; seat < 56; ++seat) EXPECT_EQ(state.layoutMap[seat], layout[seat]) << seat;
  EXPECT_EQ(state.layoutMap[56], 7) << "only seats 0..55 are read";
}

TEST_F(LayoutFile, ItemsOnOneLineSeparatedByCommasReadTheSame) {
  std::string line = "1";
  // The comma leads each entry because the counter already opens the line, giving 57 items without
  // a trailing separator.
  for (int seat = 0; seat < 56; ++seat) line += seat == 42 ? ",42" : ",-1";
  writeBytes("MIXDESK.CFG", line + "\r\n");
  ProgramState state;
  readLayoutFile(state);
  EXPECT_EQ(state.runCounter, 1);
  for (int seat = 0; seat < 56; ++seat) {
    EXPECT_EQ(state.layoutMap[seat], seat == 42 ? 42 : -1) << seat;
  }
  writeLayoutFile(state.runCounter, state.layoutMap);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), layoutFileBytes(1, {42})) << "written back as 57 lines";
}

// The reader takes one counter and 56 seats, then closes the file, so the open quote and the
// malformed number behind them cause no error.
TEST_F(LayoutFile, NothingAfterTheFiftySeventhItemIsRead) {
  writeBytes("MIXDESK.CFG", layoutFileBytes(3, {7}) + "junk,\"unclosed\r\n12x\r\n");
  ProgramState state;
  readLayoutFile(state);
  EXPECT_EQ(state.runCounter, 3);
  EXPECT_EQ(state.layoutMap[7], 7);
  EXPECT_EQ(state.layoutMap[55], -1);
}

TEST_F(LayoutFile, ReadFailures) {
  struct Case {
    const char* bytes;  // nullptr: no file at all
    int code;
  };
  // Dropping the last 4 bytes removes exactly seat 55's "-1" CR LF and leaves whole lines before
  // it.
  const std::string shortFile = layoutFileBytes(1, {}).substr(0, 227 - 4);
  // 100 bytes hold the counter (3), 24 full seat lines (96) and the "-" of the next one; the "-1"
  // after the end mark must not count as an item.
  const std::string cutByEndMark = layoutFileBytes(1, {}).substr(0, 100) + "\x1A" + "-1\r\n";
  const Case cases[] = {
      {nullptr, kErrFileNotFound},               // the layout was never saved here
      {"", kErrInputPastEnd},                    // an empty file
      {shortFile.c_str(), kErrInputPastEnd},     // 56 items, the last seat missing
      {cutByEndMark.c_str(), kErrInputPastEnd},  // an end-of-file byte before item 57
  };
  for (const Case& c : cases) {
    // Without this the file of an earlier case could still be there when a case expects none;
    // removing an absent file is no error.
    std::filesystem::remove("MIXDESK.CFG");
    if (c.bytes != nullptr) writeBytes("MIXDESK.CFG", c.bytes);
    EXPECT_EQ(readErrorCode(), c.code) << (c.bytes ? c.bytes : "(missing)");
  }
}

}  // namespace
}  // namespace mixdesk
