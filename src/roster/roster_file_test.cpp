// Known answers: the bytes are built by the roster file's rules (the count, then
// "full","shown" lines, CR LF, Shift-JIS); the error details are the roster reader's own
// Japanese (roster/roster_file.cpp).
#include "roster/roster_file.h"

#include <gtest/gtest.h>

#include <string>

#include "services/fatal.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

// Runs each test in a fresh temporary directory, the current directory of the program.
class RosterFileTest : public ::testing::Test {
 protected:
  static std::string fileBytes() { return testing::readBytes(kRosterFileName); }
  static void putFile(const std::string& bytes) { testing::writeBytes(kRosterFileName, bytes); }
  // A state whose names 1..60 are all marked, to see which ones a read replaces.
  static ProgramState markedState() {
    ProgramState state;
    for (int k = 0; k < kArraySize; ++k) {
      state.fullName[k] = "unread";
      state.displayName[k] = "unread";
    }
    return state;
  }

 private:
  testing::WorkDirectory directory_;
};

// The class of two used as the example: 山田太郎 / 山田 and ABE KEN / ABE.
ProgramState exampleClass(float count) {
  ProgramState state;
  state.studentCount = count;
  state.fullName[1] = "\x8E\x52\x93\x63\x91\xBE\x98\x59";
  state.displayName[1] = "\x8E\x52\x93\x63";
  state.fullName[2] = "ABE KEN";
  state.displayName[2] = "ABE";
  return state;
}

const std::string kExampleStudents =
    "\x22\x8E\x52\x93\x63\x91\xBE\x98\x59\x22\x2C\x22\x8E\x52\x93\x63\x22\x0D\x0A"
    "\x22\x41\x42\x45\x20\x4B\x45\x4E\x22\x2C\x22\x41\x42\x45\x22\x0D\x0A";

TEST_F(RosterFileTest, WritesTheExampleClassByteForByte) {
  struct Case {
    float count;
    std::string firstLine;
  } const cases[] = {
      {2.0f, "\x32\x0D\x0A"},          // a whole count
      {2.5f, "\x32\x2E\x35\x0D\x0A"},  // a fractional count is saved as typed, students 1..2
  };
  for (const Case& c : cases) {
    writeRosterFile(exampleClass(c.count));
    EXPECT_EQ(fileBytes(), c.firstLine + kExampleStudents) << c.count;
  }
}

TEST_F(RosterFileTest, ScreenLiteralsAreTheSameShiftJisBytes) {
  // The screen stores names typed through the console, which are literals like these.
  EXPECT_EQ(std::string("山田太郎"), exampleClass(2).fullName[1]);
}

TEST_F(RosterFileTest, ReadsBackWhatWasWritten) {
  ProgramState written = exampleClass(2.5f);
  written.fullName[2] = "  表,ソ ｱｲ  ";  // a comma, second bytes 0x5C, half-width katakana, blanks
  written.displayName[2] = "";
  writeRosterFile(written);
  ProgramState read = markedState();
  readRosterFile(read);
  EXPECT_EQ(read.studentCount, 2.5f);
  EXPECT_EQ(read.fullName[1], written.fullName[1]);
  EXPECT_EQ(read.displayName[1], written.displayName[1]);
  EXPECT_EQ(read.fullName[2], written.fullName[2]);
  EXPECT_EQ(read.displayName[2], "");
  EXPECT_EQ(read.fullName[3], "unread");
}

TEST_F(RosterFileTest, EmptyNamesAreTwoQuotesAndReadBackEmpty) {
  ProgramState state;
  state.studentCount = 1;
  writeRosterFile(state);
  EXPECT_EQ(fileBytes(), "1\r\n\"\",\"\"\r\n");
  ProgramState read = markedState();
  readRosterFile(read);
  EXPECT_EQ(read.fullName[1], "");
  EXPECT_EQ(read.displayName[1], "");
}

TEST_F(RosterFileTest, CountOfZeroOrBelowHoldsNoStudents) {
  struct Case {
    float count;
    std::string bytes;
  } const cases[] = {
      {0.0f, "0\r\n"},    // Enter alone at the count prompt
      {-1.0f, "-1\r\n"},  // a negative count
      {0.5f, ".5\r\n"},   // a fraction below 1: no whole attendance number
  };
  for (const Case& c : cases) {
    ProgramState state = exampleClass(c.count);
    writeRosterFile(state);
    EXPECT_EQ(fileBytes(), c.bytes) << c.count;
    ProgramState read = markedState();
    readRosterFile(read);
    EXPECT_EQ(read.studentCount, c.count);
    EXPECT_EQ(read.fullName[1], "unread") << c.count;
  }
}

TEST_F(RosterFileTest, StudentsAfterTheCountAreNeverRead) {
  putFile("3\r\n\"A\",\"a\"\r\n\"B\",\"b\"\r\n\"C\",\"c\"\r\n\"D\",\"d\"\r\n");
  ProgramState read = markedState();
  readRosterFile(read);
  EXPECT_EQ(read.studentCount, 3.0f);
  EXPECT_EQ(read.fullName[3], "C");
  EXPECT_EQ(read.displayName[3], "c");
  EXPECT_EQ(read.fullName[4], "unread");
  EXPECT_EQ(read.displayName[4], "unread");
}

TEST_F(RosterFileTest, ItemsAreReadWhateverLineTheyStandOn) {
  putFile("2,\"A\"\r\n\"a\",\"B\"\r\n\"b\"\r\n");
  ProgramState read = markedState();
  readRosterFile(read);
  EXPECT_EQ(read.fullName[1], "A");
  EXPECT_EQ(read.displayName[1], "a");
  EXPECT_EQ(read.fullName[2], "B");
  EXPECT_EQ(read.displayName[2], "b");
}

TEST_F(RosterFileTest, ShorterRosterLeavesNoTraceOfTheLongerOne) {
  ProgramState state = exampleClass(2);
  writeRosterFile(state);
  state.studentCount = 1;
  writeRosterFile(state);
  EXPECT_EQ(fileBytes(), "1\r\n" + kExampleStudents.substr(0, 19));
}

TEST_F(RosterFileTest, BadFilesStopWithTheirError) {
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    int code;
  } const cases[] = {
      // no roster file at all
      {"missing", false, "", kErrFileNotFound},
      // an empty file has not even the count
      {"empty", true, "", kErrInputPastEnd},
      // three students announced, two there
      {"short", true, "3\r\n\"A\",\"a\"\r\n\"B\",\"b\"\r\n", kErrInputPastEnd},
      // the last student has a full name only
      {"half student", true, "1\r\n\"A\"\r\n", kErrInputPastEnd},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(kRosterFileName);
    if (c.present) putFile(c.bytes);
    ProgramState read;
    try {
      readRosterFile(read);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), c.code) << c.what;
    }
  }
}

TEST_F(RosterFileTest, CountAboveSixtyIsRefusedWithoutReadingOrChanging) {
  std::string bytes = "61\r\n";
  for (int k = 1; k <= 61; ++k) bytes += "\"N\",\"D\"\r\n";
  putFile(bytes);
  ProgramState read = markedState();
  try {
    readRosterFile(read);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kErrIllegalArgument);
    EXPECT_EQ(error.detail(), "名簿ファイル SEITO.DAT の在籍数が60人を超えています");
  }
  EXPECT_EQ(read.studentCount, 0.0f);
  EXPECT_EQ(read.fullName[1], "unread");
  EXPECT_EQ(fileBytes(), bytes);
}

TEST_F(RosterFileTest, SixtyStudentsIsAFullClass) {
  ProgramState state;
  state.studentCount = 60;
  for (int k = 1; k <= 60; ++k) state.fullName[k] = std::to_string(k);
  writeRosterFile(state);
  ProgramState read;
  readRosterFile(read);
  EXPECT_EQ(read.studentCount, 60.0f);
  EXPECT_EQ(read.fullName[60], "60");
}

TEST_F(RosterFileTest, WriterRefusesCountAboveSixtyAndKeepsTheOldFile) {
  putFile("1\r\n\"A\",\"a\"\r\n");
  ProgramState state;
  state.studentCount = 60.5f;
  EXPECT_THROW(writeRosterFile(state), FatalError);
  EXPECT_EQ(fileBytes(), "1\r\n\"A\",\"a\"\r\n");
}

}  // namespace
}  // namespace mixdesk
