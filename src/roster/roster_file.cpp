#include "roster/roster_file.h"

#include "services/fatal.h"
#include "services/number_form.h"
#include "services/sequential_file.h"

namespace mixdesk {

namespace {

// What the fatal-error report says below its message when the count is too large.
constexpr const char* kTooManyStudents = "名簿ファイル SEITO.DAT の在籍数が60人を超えています";
// What it says when there is no roster file: where the class is typed in.
constexpr const char* kNoRosterFile =
    "名簿ファイル SEITO.DAT がありません。環境設定の２で生徒氏名を入力してください";

// The arrays hold attendance numbers 1..60 only; a larger count is never indexed.
void refuseLargeCount(float count) {
  if (count > kMaxStudents) fatalErrorWithDetail(kErrIllegalArgument, kTooManyStudents);
}

}  // namespace

void writeRosterFile(const ProgramState& state) {
  const float count = state.studentCount;
  refuseLargeCount(count);
  SequentialFile file(kRosterFileName, "O");
  file.writeRecord({count});
  for (float k = 1; k <= count; k += 1) {
    const int index = toWhole(k);
    file.writeRecord({state.fullName[index], state.displayName[index]});
  }
  file.close();
}

void readRosterFile(ProgramState& state) {
  SequentialFile file = openInputFile(kRosterFileName, kNoRosterFile);
  const float count = file.readNumberItem();
  refuseLargeCount(count);
  state.studentCount = count;
  for (float k = 1; k <= count; k += 1) {
    const int index = toWhole(k);
    state.fullName[index] = file.readTextItem();
    state.displayName[index] = file.readTextItem();
  }
  file.close();
}

}  // namespace mixdesk
