#include "layout/layout_file.h"

#include "layout/seat_grid.h"
#include "services/number_form.h"
#include "services/sequential_file.h"

namespace mixdesk {

namespace {

// What the fatal-error report says when there is no layout file: where it is made.
constexpr const char* kNoLayoutFile =
    "座席ファイル MIXDESK.CFG がありません。環境設定の１で座席配置を設定してください";

}  // namespace

void writeLayoutFile(float counter, const std::array<float, kArraySize>& layout) {
  SequentialFile file(kLayoutFileName, "O");
  file.writeRecord({counter});
  for (float seat = 0; seat <= kLastSeat; seat += 1) file.writeRecord({layout[toWhole(seat)]});
  file.close();
}

void readLayoutFile(ProgramState& state) {
  SequentialFile file = openInputFile(kLayoutFileName, kNoLayoutFile);
  state.runCounter = file.readNumberItem();
  for (float seat = 0; seat <= kLastSeat; seat += 1) {
    state.layoutMap[toWhole(seat)] = file.readNumberItem();
  }
  file.close();
}

}  // namespace mixdesk
