// Known answers: none from a run: the bytes are those each test writes, built by the
// sequential file's rules (items parted by commas, lines by CR LF), and the errors the
// console's error numbers (services/fatal.h).
#include "services/sequential_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/fatal.h"
#include "support/fatal_code.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using testing::kCannotDropPrivileges;
using testing::readBytes;
using testing::writeBytes;

// Checks SequentialFile and fieldOf against real files: the bytes written, the items read back,
// the error codes, and what stays on disk after a failure. The tests share one pattern: written or
// fatalCodeOf drives the file class, then readBytes and entries compare contents and directory
// listing, so a stray temporary file fails a test as surely as a wrong byte. Output reaches its
// name only through close, so the tests close before they read the result, or leave the close out
// to show that the old contents survive. The later fixtures build on SeqFileTest and add
// permission bits or a small mounted file system. Those need root or an unprivileged child
// process, and skip where that cannot be had.
constexpr int kNoError = 0;

// The names in the current directory, sorted.
std::vector<std::string> entries() {
  std::vector<std::string> names;
  // The iterator leaves out only "." and "..", so names beginning with a dot are listed too. This
  // is how a temporary file left behind shows up in the comparisons.
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted by byte value before tests compare
  // them: a dot comes before capitals, and capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

using testing::fatalCodeOf;

// Runs the action as the unprivileged user nobody in a child process (root ignores
// permission bits) and gives its fatal error code; as a normal user it runs in place.
int fatalCodeAsUser(const std::function<void()>& action) {
  if (geteuid() != 0) return fatalCodeOf(action);
  // The result can also be kCannotDropPrivileges, which is no file error; checkRefused tells the
  // two apart.
  return testing::runAsNobody([&action] { return fatalCodeOf(action); });
}

// Each test runs in a fresh temporary directory, which is the current directory.
class SeqFileTest : public ::testing::Test {
 protected:
  const fs::path& dir() const { return directory_.path(); }

 private:
  // The test framework makes a new fixture object for each test, so each test gets its own
  // directory, and no file passes from one test to the next.
  testing::WorkDirectory directory_;
};

// Writes through one SequentialFile in the mode and gives the file's bytes.
std::string written(std::string_view mode, const std::function<void(SequentialFile&)>& write) {
  SequentialFile file("OUT.DAT", mode);
  write(file);
  // The close must come before the read: until then an output or an append has not changed what
  // the name OUT.DAT shows.
  file.close();
  return readBytes("OUT.DAT");
}

// writeRecord parts items with commas, quotes texts and ends the line with CR LF. printItems
// writes texts bare, gives a number a blank or minus sign before it and a blank after it, and ends
// the line only when its last argument is true. So 7 followed by a text gives " 7 番", while -1 and
// X give "-1 X".
TEST_F(SeqFileTest, WritesRecordsLinesAndFieldsByteForByte) {
  struct Case {
    const char* comment;
    std::function<void(SequentialFile&)> write;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"zero", [](SequentialFile& f) { f.writeRecord({0.0f}); }, "0\r\n"},
      {"negative keeps its sign", [](SequentialFile& f) { f.writeRecord({-1.0f}); }, "-1\r\n"},
      {"fraction", [](SequentialFile& f) { f.writeRecord({2.5f}); }, "2.5\r\n"},
      {"no zero before the point", [](SequentialFile& f) { f.writeRecord({0.5f}); }, ".5\r\n"},
      {"counter", [](SequentialFile& f) { f.writeRecord({30.0f}); }, "30\r\n"},
      {"texts quoted, comma, no blanks",
       [](SequentialFile& f) {
         f.writeRecord({"ABE KEN", "ABE"});
       },
       "\"ABE KEN\",\"ABE\"\r\n"},
      {"two empty texts",
       [](SequentialFile& f) {
         f.writeRecord({"", ""});
       },
       "\"\",\"\"\r\n"},
      {"Shift-JIS bytes unchanged",
       [](SequentialFile& f) {
         // The expected bytes are spelled out in hex, 8E 52 for the first character, so this case
         // holds only if the text literals themselves are compiled to Shift-JIS. The field widths
         // tested further down rest on the same encoding.
         f.writeRecord({"山田太郎", "山田"});
       },
       "\x22\x8E\x52\x93\x63\x91\xBE\x98\x59\x22\x2C\x22\x8E\x52\x93\x63\x22\x0D\x0A"},
      {"a quote inside a text is not escaped",
       [](SequentialFile& f) {
         f.writeRecord({"a\"b", 7.0f});
       },
       "\"a\"b\",7\r\n"},
      {"number and text left open",
       [](SequentialFile& f) {
         f.printItems({7.0f, "番"}, false);
       },
       " 7 番"},
      {"empty text ending the line", [](SequentialFile& f) { f.printItems({""}, true); }, "\r\n"},
      {"negative number in a line",
       [](SequentialFile& f) {
         f.printItems({-1.0f, "X"}, true);
       },
       "-1 X\r\n"},
      {"an open line continues with the next write",
       [](SequentialFile& f) {
         f.printItems({"A"}, false);
         // printField always fills six bytes: the two characters take four, and two blanks follow
         // before the B.
         f.printField("山田");
         f.printItems({"B"}, true);
       },
       "A山田  B\r\n"},
      {"nothing written, nothing in the file", [](SequentialFile&) {}, ""},
  };
  for (const Case& c : cases) {
    // Every case writes the same OUT.DAT in mode "O", which replaces what the case before it left.
    // The last case, which writes nothing, therefore also shows that an old file is emptied.
    EXPECT_EQ(written("O", c.write), c.bytes) << c.comment;
  }
}

// A double-byte character must never be halved. In "A山田太郎" the A takes byte 1 and two characters
// take bytes 2 to 5; the next one would need bytes 6 and 7, so byte 6 becomes a blank. Whether a
// byte starts a character can only be told by walking from the start: seven 81 bytes pair up as
// 1-2, 3-4 and 5-6, so the cut after six splits nothing.
TEST(FieldOf, CutsAtSixBytesWithoutSplittingACharacter) {
  struct Case {
    const char* comment;
    std::string text;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"empty: six blanks", "", "      "},
      {"the open-seat label fits exactly", "  ＊  ", "  ＊  "},
      {"short text padded", "山田", "山田  "},
      {"long text cut after whole characters", "山田太郎", "山田太"},
      {"6th byte begins a character: blank instead", "A山田太郎", "A山田 "},
      {"half-width katakana are single bytes", "ｱｲｳｴｵｶｷ", "ｱｲｳｴｵｶ"},
      {"plain ASCII", "ABCDEFGH", "ABCDEF"},
      {"six bytes ending in a lead byte are kept", "AAAAA\x8E", "AAAAA\x8E"},
      {"lead bytes counted from the start: second bytes in lead range",
       "\x81\x81\x81\x81\x81\x81\x81", "\x81\x81\x81\x81\x81\x81"},
      {"mixed widths", "ｱ山山山", "ｱ山山 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fieldOf(c.text), c.field) << c.comment;
  }
}

TEST_F(SeqFileTest, OutputReplacesTheOldFileOnlyWhenClosed) {
  writeBytes("MIXDESK.CFG", std::string(2000, 'x'));
  {
    SequentialFile file("MIXDESK.CFG", "O");
    // Each record is "12345" plus CR LF, 7 bytes, so 100 records make 700 bytes, more than one
    // block of 512.
    for (int i = 0; i < 100; ++i) file.writeRecord({12345.0f});
    // More than a buffer went out, but to a temporary file beside the old one.
    EXPECT_EQ(readBytes("MIXDESK.CFG"), std::string(2000, 'x'));
    const auto names = entries();
    // An ASSERT rather than an EXPECT, because names[0] is read next. The temporary name begins
    // with a dot and so sorts first.
    ASSERT_EQ(names.size(), 2u);
    // Searching backwards from position 0 can match only there, which makes this a test for a
    // prefix; the random ending of the name is left open.
    EXPECT_EQ(names[0].rfind(".MIXDESK.CFG.", 0), 0u) << names[0];
    file.close();
  }
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "12345\r\n";
  EXPECT_EQ(readBytes("MIXDESK.CFG"), expected);
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

// Output is built in a new file that takes the old one's place, so the permission bits do not
// carry over by themselves and have to be copied to the new file.
TEST_F(SeqFileTest, OutputCreatesEmptiesAndKeepsPermissions) {
  EXPECT_EQ(written("O", [](SequentialFile& f) { f.writeRecord({1.0f}); }), "1\r\n");
  EXPECT_EQ(written("O", [](SequentialFile&) {}), "");

  writeBytes("OUT.DAT", "old");
  fs::permissions("OUT.DAT",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(written("O", [](SequentialFile& f) { f.writeRecord({2.0f}); }), "2\r\n");
  EXPECT_EQ(fs::status("OUT.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // An append, too, keeps them.
  EXPECT_EQ(written("A", [](SequentialFile& f) { f.writeRecord({4.0f}); }), "2\r\n4\r\n");
  EXPECT_EQ(fs::status("OUT.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Putting a new file in the place of the name given would turn the link into a plain file and
// leave real/SEITO.DAT stale. The output has to replace the file the link points to.
TEST_F(SeqFileTest, OutputThroughASymbolicLinkKeepsTheLink) {
  fs::create_directory("real");
  writeBytes("real/SEITO.DAT", "old");
  fs::create_symlink("real/SEITO.DAT", "SEITO.DAT");
  SequentialFile file("SEITO.DAT", "O");
  file.writeRecord({3.0f});
  file.close();
  EXPECT_TRUE(fs::is_symlink("SEITO.DAT"));
  EXPECT_EQ(readBytes("real/SEITO.DAT"), "3\r\n");
  SequentialFile appended("SEITO.DAT", "A");
  appended.writeRecord({5.0f});
  appended.close();
  EXPECT_TRUE(fs::is_symlink("SEITO.DAT"));
  EXPECT_EQ(readBytes("real/SEITO.DAT"), "3\r\n5\r\n");
}

// An append begins at the first end mark (1A) within the last 128 bytes, or else at the end, and
// it overwrites without cutting the file off. With "AB", the mark and "XYZ", the new "12" covers
// the mark and the X, and "YZ" stays.
TEST_F(SeqFileTest, AppendStartsAtTheEndOrAtAnEndMarkNearIt) {
  struct Case {
    const char* comment;
    std::string old;
    std::string result;  // after appending "12"
  };
  const std::string filler(200, '.');
  // Both tails put the mark at offset 200. With 127 bytes after it the file is 328 bytes long and
  // the mark lies 128 before the end, just inside the search. With 128 after it the mark lies 129
  // before the end and is passed over.
  const std::string tail127(127, '-');
  const std::string tail128(128, '-');
  const std::vector<Case> cases = {
      {"plain file: at the end", "AB", "AB12"},
      {"last byte is the mark: overwritten", "AB\x1A", "AB12"},
      {"bytes after the mark stay beyond what the new bytes reach", "AB\x1AXYZ", "AB12YZ"},
      {"the first of several marks", "A\x1A\x1A\x1A", "A12\x1A"},
      {"mark 128 bytes before the end counts", filler + "\x1A" + tail127,
       filler + "12" + tail127.substr(1)},
      {"mark 129 bytes before the end does not", filler + "\x1A" + tail128,
       filler + "\x1A" + tail128 + "12"},
      {"empty file", "", "12"},
  };
  for (const Case& c : cases) {
    writeBytes("OUT.DAT", c.old);
    EXPECT_EQ(written("A", [](SequentialFile& f) { f.printItems({"12"}, false); }), c.result)
        << c.comment;
  }
  // The loop left an OUT.DAT behind; it has to go for the last check to meet a missing file.
  fs::remove("OUT.DAT");
  EXPECT_EQ(written("A", [](SequentialFile& f) { f.printItems({"new"}, true); }), "new\r\n")
      << "a missing file is created";
}

// The size of the one new file being built beside the old ones (".NAME.XXXXXX").
std::uintmax_t newFileSize() {
  std::vector<std::string> building;
  for (const std::string& name : entries()) {
    if (name.starts_with(".")) building.push_back(name);
  }
  // Gives 0 also when there is no such file or more than one, so a 0 alone does not prove that an
  // empty new file exists.
  return building.size() == 1 ? fs::file_size(building.front()) : 0;
}

TEST_F(SeqFileTest, OutputGoesToTheDiskInBlocksOf512Bytes) {
  // The blocks go to the new file; the old one stays as it was until the close.
  writeBytes("MIXDESK.CFG", "old");
  SequentialFile file("MIXDESK.CFG", "O");
  // One byte short of a block, so nothing is written yet. The "b" makes 512 and sends the block
  // out at once, and the "c" waits in the buffer until the close, which brings the file to 513
  // bytes.
  file.printItems({std::string(511, 'a')}, false);
  EXPECT_EQ(newFileSize(), 0u);
  file.printItems({"b"}, false);
  EXPECT_EQ(newFileSize(), 512u);
  file.printItems({"c"}, false);
  EXPECT_EQ(newFileSize(), 512u);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), "old");
  file.close();
  EXPECT_EQ(readBytes("MIXDESK.CFG"), std::string(511, 'a') + "bc");
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

// Bytes written whole go to the new file at once, however many, after what the buffer
// held, and what is printed after them goes through the buffer again.
TEST_F(SeqFileTest, BytesWrittenWholeGoInAtOnceInTheirPlace) {
  writeBytes("CHART.PDF", "old");
  SequentialFile file("CHART.PDF", "O");
  file.printItems({std::string(100, 'a')}, false);
  // The 100 bytes still in the buffer must go out first to keep the order, so the new file grows
  // straight to 100 + 70000 = 70100 bytes, with no rounding to blocks of 512.
  file.putWhole(std::string(70000, 'b'));
  EXPECT_EQ(newFileSize(), 70100u);
  file.putWhole("");
  file.printItems({"c"}, false);
  // Neither the empty piece nor the single "c" reaches the disk here; the "c" follows at the close
  // and makes the size 70101.
  EXPECT_EQ(newFileSize(), 70100u);
  EXPECT_EQ(readBytes("CHART.PDF"), "old");
  file.close();
  EXPECT_EQ(readBytes("CHART.PDF"), std::string(100, 'a') + std::string(70000, 'b') + "c");

  SequentialFile append("CHART.PDF", "A");
  // In mode "A" even bytes written whole are held back, since an append changes the file only at
  // its close.
  append.putWhole("d");
  append.printItems({"e"}, false);
  EXPECT_EQ(readBytes("CHART.PDF").size(), 70101u) << "an append waits for its close";
  append.close();
  EXPECT_TRUE(readBytes("CHART.PDF").ends_with("cde"));
}

TEST_F(SeqFileTest, AnAppendGoesInWithOneWriteAtTheClose) {
  // However long the append, the file holds none of it before the close and no
  // temporary file is made.
  writeBytes("ZASEKI.DAT", "old");
  SequentialFile file("ZASEKI.DAT", "A");
  file.printItems({std::string(2000, 'a')}, true);
  EXPECT_EQ(readBytes("ZASEKI.DAT"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"ZASEKI.DAT"});
  file.close();
  EXPECT_EQ(readBytes("ZASEKI.DAT"), "old" + std::string(2000, 'a') + "\r\n");
}

// Each case reads its items in order, choosing the call by the type of the expected item, because
// the same bytes read differently as number and as text: "1", LF, "2" is the number 12, and a
// blank ends a number but not a text. An item left empty between commas or on a line of its own
// reads as 0 or as an empty text.
TEST_F(SeqFileTest, ReadsItemsByTheReadingRules) {
  struct Case {
    const char* comment;
    std::string bytes;
    std::vector<Item> items;  // a float is read as a number item, a text as a text item
  };
  const std::string longText(1000, 'x');
  // Some literals are split because a hex escape takes in every hex digit that follows: without
  // the split, 1A and a following 6 would be one escape. The s suffix on the NUL case keeps the
  // whole length, where a plain literal would end at its first NUL.
  const std::vector<Case> cases = {
      {"blanks, commas and line ends separate numbers",
       "  -1\r\n7,8 9\r\n",
       {-1.0f, 7.0f, 8.0f, 9.0f}},
      {"nothing after an end mark is read",
       "5\r\n\x1A"
       "6\r\n",
       {5.0f}},
      {"an end mark inside an item ends it",
       "12\x1A"
       "34",
       {12.0f}},
      {"the last item needs no line end", "7", {7.0f}},
      {"NUL bytes are dropped",
       "1\x00"
       "2,\x00\"A\x00\""s,
       {12.0f, "A"}},
      {"a lone LF stays in a number item", "1\n2,3", {12.0f, 3.0f}},
      {"a lone LF is dropped from a text item", "A\nB,C", {"AB", "C"}},
      {"a lone CR ends an item", "1\r2", {1.0f, 2.0f}},
      {"blanks then one comma after a number", "1  ,2", {1.0f, 2.0f}},
      {"two commas hold an empty item", "1,,2", {1.0f, 0.0f, 2.0f}},
      {"an empty line is an empty item", "1\r\n\r\n2", {1.0f, 0.0f, 2.0f}},
      {"an empty line is an empty text", "\r\nA", {"", "A"}},
      {"the rest after a number is ignored", "12abc,3", {12.0f, 3.0f}},
      {"full-width digits", "１２\r\n", {12.0f}},
      {"full-width blanks at the end of a text are cut", "山田　　\r\n", {"山田"}},
      {"quoted text may hold a comma", "\"A,B\"\r\n", {"A,B"}},
      {"roster lines",
       "2\r\n\"山田太郎\",\"山田\"\r\n\"ABE KEN\",\"ABE\"\r\n",
       {2.0f, "山田太郎", "山田", "ABE KEN", "ABE"}},
      {"a blank does not end a text item", "ABE KEN,ABE\r\n", {"ABE KEN", "ABE"}},
      {"CR LF inside quotes belong to the text", "\"line\r\nbreak\",1", {"line\r\nbreak", 1.0f}},
      {"the end of the file closes a quote", "\"open", {"open"}},
      {"blanks and a comma after a closing quote", "\"x\"  ,y", {"x", "y"}},
      {"another byte after a closing quote begins the next item", "\"x\"y", {"x", "y"}},
      {"two empty quoted texts", "\"\",\"\"\r\n", {"", ""}},
      {"an end mark inside quotes ends the text", "\"a\x1A b\"", {"a"}},
      {"items longer than a buffer",
       std::string(600, ' ') + "42\r\n\"" + longText + "\"",
       {42.0f, longText}},
  };
  for (const Case& c : cases) {
    writeBytes("IN.DAT", c.bytes);
    SequentialFile file("IN.DAT", "I");
    for (const Item& item : c.items) {
      if (const float* number = std::get_if<float>(&item)) {
        EXPECT_EQ(file.readNumberItem(), *number) << c.comment;
      } else {
        EXPECT_EQ(file.readTextItem(), std::get<std::string>(item)) << c.comment;
      }
    }
    // Reading past the end proves that no item is left over; for example, a CR LF after the last
    // item must not count as one more empty item. The second check shows that the file stays at
    // its end for text items too.
    EXPECT_EQ(fatalCodeOf([&] { file.readNumberItem(); }), kErrInputPastEnd) << c.comment;
    EXPECT_EQ(fatalCodeOf([&] { file.readTextItem(); }), kErrInputPastEnd) << c.comment;
  }
}

// The number read skips the three blanks and then finds no item, and in the last case the end mark
// hides the 1 behind it. Both count as past the end, not as an empty item worth 0.
TEST_F(SeqFileTest, ReadingAnEmptyOrBlankFileIsPastTheEnd) {
  for (const std::string bytes : {"", "   ",
                                  "\x1A"
                                  "1"}) {
    writeBytes("IN.DAT", bytes);
    SequentialFile file("IN.DAT", "I");
    EXPECT_EQ(fatalCodeOf([&] { file.readNumberItem(); }), kErrInputPastEnd) << bytes;
  }
}

// The system reports ENOENT both for a missing file and for a missing directory on the way to it,
// yet the expected codes differ, so the class has to tell the two apart itself.
TEST_F(SeqFileTest, OpenFailuresHaveTheirCodes) {
  fs::create_directory("MIXDESK.CFG");
  struct Case {
    const char* comment;
    const char* name;
    const char* mode;
    int code;
  };
  const std::vector<Case> cases = {
      {"input file missing", "SEITO.DAT", "I", kErrFileNotFound},
      {"input in a missing directory", "nowhere/SEITO.DAT", "I", kErrPathNotFound},
      {"output in a missing directory", "nowhere/SEITO.DAT", "O", kErrPathNotFound},
      {"append in a missing directory", "nowhere/ZASEKI.DAT", "A", kErrPathNotFound},
      {"input: a directory of that name", "MIXDESK.CFG", "I", kErrPathAccess},
      {"output: a directory of that name", "MIXDESK.CFG", "O", kErrPathAccess},
      {"append: a directory of that name", "MIXDESK.CFG", "A", kErrPathAccess},
      {"unknown mode", "SEITO.DAT", "R", kErrUndefined},
  };
  for (const Case& c : cases) {
    // The action only constructs the file, so each error must come from the open itself and not
    // from a later write or close.
    EXPECT_EQ(fatalCodeOf([&] { SequentialFile file(c.name, c.mode); }), c.code) << c.comment;
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

TEST_F(SeqFileTest, WrongUseOfAFileIsAnError) {
  writeBytes("IN.DAT", "1\r\n");
  SequentialFile input("IN.DAT", "I");
  EXPECT_EQ(fatalCodeOf([&] { input.writeRecord({1.0f}); }), kErrUndefined);
  SequentialFile output("OUT.DAT", "O");
  EXPECT_EQ(fatalCodeOf([&] { output.readNumberItem(); }), kErrUndefined);
}

TEST_F(SeqFileTest, EachFailingOperationHasItsOwnStablePlace) {
  auto placeOfFailure = [](const std::function<void()>& action) {
    try {
      action();
    } catch (const FatalError& error) {
      return error.place();
    }
    // Also guards the last check: if neither action failed, both would give this same string and
    // the comparison for inequality would not hold.
    return std::string("none");
  };
  auto openMissing = [] { SequentialFile file("SEITO.DAT", "I"); };
  writeBytes("IN.DAT", "");
  auto readPastEnd = [] {
    SequentialFile file("IN.DAT", "I");
    file.readNumberItem();
  };
  EXPECT_EQ(placeOfFailure(openMissing), placeOfFailure(openMissing));
  EXPECT_EQ(placeOfFailure(readPastEnd), placeOfFailure(readPastEnd));
  EXPECT_NE(placeOfFailure(openMissing), placeOfFailure(readPastEnd));
}

TEST_F(SeqFileTest, EveryFileErrorNamesTheFile) {
  auto detailOf = [](const std::function<void()>& action) {
    try {
      action();
    } catch (const FatalError& error) {
      return error.detail();
    }
    return std::string("no error");
  };
  writeBytes("IN.DAT", "1\r\n");
  fs::create_directory("ZASEKI.DAT");
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string detail;
  };
  const Case cases[] = {
      {"open a missing file", [] { SequentialFile file("SEITO.DAT", "I"); },
       "ファイル SEITO.DAT を読み込めませんでした"},
      {"read past the end",
       [] {
         SequentialFile file("IN.DAT", "I");
         // The file holds the single item 1, so this read succeeds and the next one fails.
         file.readNumberItem();
         file.readNumberItem();
       },
       "ファイル IN.DAT を読み込めませんでした"},
      {"append to a directory", [] { SequentialFile file("ZASEKI.DAT", "A"); },
       "ファイル ZASEKI.DAT に書き込めませんでした"},
      {"write a number too large",
       [] {
         SequentialFile file("OUT.DAT", "O");
         // Infinity has no written form as a number item, so the record fails and the detail must
         // speak of writing, not of reading.
         file.writeRecord({std::numeric_limits<float>::infinity()});
       },
       "ファイル OUT.DAT に書き込めませんでした"},
  };
  for (const Case& c : cases) EXPECT_EQ(detailOf(c.action), c.detail) << c.what;
  // A missing file that the caller knows how to make says so instead.
  EXPECT_EQ(detailOf([] { openInputFile("SEITO.DAT", "make it with 2"); }), "make it with 2");
  // Its other errors name it as every file's do.
  EXPECT_EQ(detailOf([] {
              SequentialFile file = openInputFile("IN.DAT", "make it with 2");
              file.readTextItem();
              file.readTextItem();
            }),
            "ファイル IN.DAT を読み込めませんでした");
}

TEST_F(SeqFileTest, ALockedFileIsWriteProtected) {
  const std::string old = "7\r\n";
  writeBytes("MIXDESK.CFG", old);
  const int holder = open("MIXDESK.CFG", O_RDONLY);
  // A flock lock belongs to the open file, not to the process, so this lock also shuts out the
  // descriptors that SequentialFile opens in this same process. It is held throughout both
  // attempts, so each must give up with an error in the end and not wait forever.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(fatalCodeOf([] { SequentialFile file("MIXDESK.CFG", "O"); }), kErrWriteProtected);
  EXPECT_EQ(fatalCodeOf([] { SequentialFile file("MIXDESK.CFG", "A"); }), kErrWriteProtected);
  ::close(holder);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

TEST_F(SeqFileTest, LinesOthersAppendWhileAReportIsBuiltAreKept) {
  // Another program appends a line (without any lock) after the report file was opened
  // and before it is closed: both lines are in the file, the other one first.
  writeBytes("ZASEKI.DAT", "old\r\n");
  SequentialFile file("ZASEKI.DAT", "A");
  file.printItems({"ours"}, true);
  // O_APPEND puts these 8 bytes at the end of the file as it now stands. SequentialFile must
  // therefore look for its own starting place at the close; an offset kept from the open would
  // overwrite them.
  const int other = open("ZASEKI.DAT", O_WRONLY | O_APPEND);
  ASSERT_EQ(write(other, "theirs\r\n", 8), 8);
  ::close(other);
  file.close();
  EXPECT_EQ(readBytes("ZASEKI.DAT"), "old\r\ntheirs\r\nours\r\n");
}

TEST_F(SeqFileTest, AMissingFileAppearsOnlyWholeWhenAppendedTo) {
  {
    SequentialFile file("ZASEKI.JSONL", "A");
    file.printItems({"line"}, true);
    EXPECT_FALSE(fs::exists("ZASEKI.JSONL")) << "no empty file before the close";
    file.close();
  }
  EXPECT_EQ(readBytes("ZASEKI.JSONL"), "line\r\n");
  {
    // Leaves the block without a close, so the destructor has to drop the held line and create
    // nothing.
    SequentialFile abandoned("ZASEKI.DAT", "A");
    abandoned.printItems({"never"}, true);
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"ZASEKI.JSONL"}) << "an abandoned append";
  // Another program makes the file while the append is open: ours goes after theirs.
  SequentialFile file("ZASEKI.DAT", "A");
  file.printItems({"ours"}, true);
  writeBytes("ZASEKI.DAT", "theirs\r\n");
  file.close();
  EXPECT_EQ(readBytes("ZASEKI.DAT"), "theirs\r\nours\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"ZASEKI.DAT", "ZASEKI.JSONL"}));
}

TEST_F(SeqFileTest, AnAppendWaitsForTheLockAndWritesTheFileThePathNamesThen) {
  // Another program holds the report file locked, puts a new file in its place and lets
  // the lock go: the append waits for the lock and goes to the new file.
  writeBytes("ZASEKI.DAT", "old\r\n");
  const int holder = open("ZASEKI.DAT", O_RDWR);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // A value other than kNoError, so the final check passes only on a result the thread has stored.
  // The plain int is read only after the join.
  int code = -2;
  std::atomic<bool> done = false;
  std::thread appender([&code, &done] {
    code = fatalCodeOf([] {
      SequentialFile file("ZASEKI.DAT", "A");
      file.printItems({"ours"}, true);
      file.close();
    });
    done = true;
  });
  // The appender has opened the old file once this process holds it twice.
  struct stat held {};
  fstat(holder, &held);
  // The holder's descriptor counts as one, and the appender's open of the same inode makes two.
  // The count starts again from 0 on every round, and the done flag ends the loop if the appender
  // stops early, which would otherwise leave it spinning.
  for (int opened = 0; opened < 2 && !done;) {
    opened = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      struct stat info {};
      // stat follows the /proc link to the opened file itself. It can fail for a descriptor closed
      // since the listing, and such an entry is skipped.
      if (stat(entry.path().c_str(), &info) == 0 && info.st_ino == held.st_ino) ++opened;
    }
    std::this_thread::yield();
  }
  writeBytes("new.tmp", "new\r\n");
  // The rename must come before the lock is let go. The appender then gets its lock on the old
  // inode, which no longer has this name, and has to notice that and open the path again, or its
  // line would be lost with the old file.
  fs::rename("new.tmp", "ZASEKI.DAT");
  ::close(holder);
  appender.join();
  EXPECT_EQ(code, kNoError);
  EXPECT_EQ(readBytes("ZASEKI.DAT"), "new\r\nours\r\n");
}

TEST_F(SeqFileTest, TooManyOpenFiles) {
  writeBytes("IN.DAT", "1");
  // The limit and the used-up descriptors stay in the child, so the test process can go on opening
  // files.
  const pid_t child = fork();
  if (child == 0) {
    // A first failure while descriptors are still free lets the sanitizers load what
    // they need to check the error's type later.
    fatalCodeOf([] { SequentialFile file("MISSING.DAT", "I"); });
    const rlimit few{32, 32};
    setrlimit(RLIMIT_NOFILE, &few);
    // Takes descriptors until none is left below the limit of 32, so the next open in this process
    // must fail.
    while (open("/dev/null", O_RDONLY) >= 0) {
    }
    const int input = fatalCodeOf([] { SequentialFile file("IN.DAT", "I"); });
    const int append = fatalCodeOf([] { SequentialFile file("OUT.DAT", "A"); });
    // _exit ends the child without running destructors or exit handlers, which would otherwise
    // clean up the work directory the parent still uses. The result goes back as the exit status.
    _exit(input == kErrTooManyFiles && append == kErrTooManyFiles ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SeqFileTest, AnUnfinishedFileLeavesTheOldContents) {
  const std::string oldLayout = "5\r\n6\r\n";
  const std::string oldReport =
      "report one\r\n\x1A"
      "tail";
  writeBytes("MIXDESK.CFG", oldLayout);
  writeBytes("ZASEKI.DAT", oldReport);
  try {
    SequentialFile file("MIXDESK.CFG", "O");
    // 300 records of 3 bytes make 900, so a full block has already gone to the temporary file when
    // the error comes, and that file has to be removed.
    for (int i = 0; i < 300; ++i) file.writeRecord({1.0f});
    // Throws FatalError, so the file object is destroyed without a close while the stack unwinds;
    // that is the path by which a failing program leaves its files.
    fatalError(kErrOverflow);
  } catch (const FatalError&) {
  }
  try {
    SequentialFile file("ZASEKI.DAT", "A");
    file.printItems({std::string(2000, 'r')}, true);
    fatalError(kErrOverflow);
  } catch (const FatalError&) {
  }
  EXPECT_EQ(readBytes("MIXDESK.CFG"), oldLayout);
  EXPECT_EQ(readBytes("ZASEKI.DAT"), oldReport);
  EXPECT_EQ(entries(), (std::vector<std::string>{"MIXDESK.CFG", "ZASEKI.DAT"}));
}

// Permission bits: a read-only file or directory refuses access. The work directory is
// open to everybody, so that the unprivileged child can reach it.
class SeqFilePermissionTest : public SeqFileTest {
 protected:
  void checkRefused(const char* mode) {
    const int code = fatalCodeAsUser([mode] {
      SequentialFile file("MIXDESK.CFG", mode);
      file.writeRecord({1.0f});
      file.close();
    });
    // The skip returns only from this helper. The calling test runs on, and its checks that
    // nothing changed still hold because nothing was written.
    if (code == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(code, kErrPathAccess) << mode;
  }
  const std::string old_ = "9\r\n";
};

TEST_F(SeqFilePermissionTest, ReadOnlyFile) {
  writeBytes("MIXDESK.CFG", old_);
  fs::permissions("MIXDESK.CFG",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Replacing a file by a rename needs write permission on the directory only, so the system alone
  // would let the output through. The class has to respect the read-only bits of the old file
  // itself.
  checkRefused("O");
  checkRefused("A");
  EXPECT_EQ(readBytes("MIXDESK.CFG"), old_);
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

TEST_F(SeqFilePermissionTest, ReadOnlyDirectory) {
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  writeBytes("MIXDESK.CFG", old_);
  // The file itself is open to all, so a refusal can come only from the directory.
  fs::permissions("MIXDESK.CFG", fs::perms::all);
  fs::permissions(dir(), readOnly);
  checkRefused("O");  // the new file cannot be created beside the old one
  EXPECT_EQ(readBytes("MIXDESK.CFG"), old_);
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
  // Removing a name needs write permission on the directory, so it is opened for the removal and
  // then closed again.
  fs::permissions(dir(), fs::perms::all);
  fs::remove("MIXDESK.CFG");
  fs::permissions(dir(), readOnly);
  checkRefused("A");  // a missing file cannot be created
  EXPECT_TRUE(entries().empty());
}

// A small tmpfs mounted for the test, which is then the current directory.
class SeqFileMountTest : public SeqFileTest {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs; mounted_ then is
    // still false and nothing is unmounted.
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    fs::create_directory("disk");
    mountPoint_ = dir() / "disk";
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
    fs::current_path(mountPoint_);
  }
  void TearDown() override {
    // Steps out of the mounted disk before it is unmounted. MNT_DETACH takes the mount out of the
    // tree even if something on it is still in use, so that the work directory can be removed.
    fs::current_path(dir());
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  // Fills the disk, then frees `room` bytes again.
  void fillDiskLeaving(std::size_t room) {
    // Writes until the disk takes no more, then shortens the filler. tmpfs hands out space in
    // whole pages, so a room of 8192 frees two pages of 4096. If the filler is no longer than the
    // room asked for, it is cut to nothing.
    const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    ASSERT_EQ(ftruncate(fd, size > static_cast<off_t>(room) ? size - room : 0), 0);
    ::close(fd);
  }

  fs::path mountPoint_;
  bool mounted_ = false;
};

TEST_F(SeqFileMountTest, FullDiskKeepsTheOldFiles) {
  const std::string oldLayout(1000, 'L');
  const std::string oldReport = std::string(3000, 'R') + "\x1A" + "end";
  writeBytes("MIXDESK.CFG", oldLayout);
  writeBytes("ZASEKI.DAT", oldReport);
  fillDiskLeaving(8192);
  for (const char* name : {"MIXDESK.CFG", "ZASEKI.DAT"}) {
    const int code = fatalCodeOf([name] {
      SequentialFile file(name, name == std::string("MIXDESK.CFG") ? "O" : "A");
      // 5000 lines of 12 bytes come to 60000, far more than the 8192 free, so neither the new file
      // nor the longer report can fit.
      for (int i = 0; i < 5000; ++i) file.printItems({"0123456789"}, true);
      file.close();
    });
    EXPECT_EQ(code, kErrDiskFull) << name;
  }
  EXPECT_EQ(readBytes("MIXDESK.CFG"), oldLayout);
  EXPECT_EQ(readBytes("ZASEKI.DAT"), oldReport);
  EXPECT_EQ(entries(), (std::vector<std::string>{"MIXDESK.CFG", "ZASEKI.DAT", "filler"}));
}

TEST_F(SeqFileMountTest, AnAppendThatDoesNotFitIsCutBackAndTheMarkPutBack) {
  // The old report fills one page to its end with a mark near it: the new bytes fill the
  // rest of that page over the mark, then find no page more. The file is then as it was.
  const std::string oldReport = std::string(4000, 'R') + "\x1A" + std::string(95, 'T');
  writeBytes("ZASEKI.DAT", oldReport);
  fillDiskLeaving(0);
  const int code = fatalCodeOf([] {
    SequentialFile file("ZASEKI.DAT", "A");
    // The mark stands at offset 4000 of 4096, so 96 of the 1820 new bytes fit into the old page,
    // over the mark and the tail. The other 1724 need a new page, and the write stops short.
    // Undoing it means restoring those 96 bytes, not just the length.
    file.printItems({std::string(1820, 'n')}, false);
    file.close();
  });
  EXPECT_EQ(code, kErrDiskFull);
  EXPECT_EQ(readBytes("ZASEKI.DAT"), oldReport);
}

TEST_F(SeqFileMountTest, AnAppendNeedsRoomForItsOwnBytesOnly) {
  // A report file of 200 KiB on a disk with 8 KiB free takes another seat change.
  const std::string oldReport(200 * 1024, 'R');
  writeBytes("ZASEKI.DAT", oldReport);
  // The old report takes 50 of the disk's 64 pages and only two stay free, so building a full copy
  // beside it would fail. The 1820 new bytes need a single page.
  fillDiskLeaving(8192);
  SequentialFile file("ZASEKI.DAT", "A");
  file.printItems({std::string(1820, 'n')}, false);
  file.close();
  EXPECT_EQ(readBytes("ZASEKI.DAT"), oldReport + std::string(1820, 'n'));
}

TEST_F(SeqFileMountTest, AFullDirectoryTakesNoNewFile) {
  const std::string old = "4\r\n";
  writeBytes("MIXDESK.CFG", old);
  // Limits the number of files, not the space, so that creating a file fails while there is still
  // room for data.
  ASSERT_EQ(mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT, "nr_inodes=8"), 0)
      << std::strerror(errno);
  for (int i = 0;; ++i) {
    const int fd = open(("f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
    // The failed open leaves its reason in errno for the check that follows: ENOSPC, the same
    // value a full disk gives.
    if (fd < 0) break;
    ::close(fd);
  }
  ASSERT_EQ(errno, ENOSPC);
  const auto before = entries();
  // ENOSPC on creating a file must become kErrTooManyFiles, while on writing data it is
  // kErrDiskFull, as the full-disk tests expect. The code has to depend on the step that failed,
  // not on errno alone.
  EXPECT_EQ(fatalCodeOf([] { SequentialFile file("MIXDESK.CFG", "O"); }), kErrTooManyFiles);
  EXPECT_EQ(fatalCodeOf([] { SequentialFile file("ZASEKI.DAT", "A"); }), kErrTooManyFiles);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), old);
  EXPECT_EQ(entries(), before);
}

TEST_F(SeqFileMountTest, ReadOnlyFileSystemIsWriteProtected) {
  const std::string old = "3\r\n";
  writeBytes("MIXDESK.CFG", old);
  fs::current_path(dir());
  // The old file has to be written before this remount, since nothing can be created or changed on
  // the disk afterwards.
  ASSERT_EQ(mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0)
      << std::strerror(errno);
  fs::current_path(mountPoint_);
  struct Case {
    const char* comment;
    const char* name;
    const char* mode;
  };
  for (const Case& c : std::vector<Case>{{"replace a file", "MIXDESK.CFG", "O"},
                                         {"append to a file", "MIXDESK.CFG", "A"},
                                         {"create a file", "ZASEKI.DAT", "O"},
                                         {"create by appending", "ZASEKI.DAT", "A"}}) {
    // Even an append, which writes nothing before its close, must fail in the constructor, so that
    // the caller learns of it before building any output.
    EXPECT_EQ(fatalCodeOf([&] { SequentialFile file(c.name, c.mode); }), kErrWriteProtected)
        << c.comment;
  }
  EXPECT_EQ(readBytes("MIXDESK.CFG"), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"MIXDESK.CFG"});
}

}  // namespace
}  // namespace mixdesk
