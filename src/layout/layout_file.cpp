#include "layout/layout_file.h"

#include "layout/seat_grid.h"
#include "services/number_form.h"
#include "services/sequential_file.h"

namespace mixdesk {

namespace {}  // namespace

void writeLayoutFile(float counter, const std::array<float, kArraySize>& layout) {
  SequentialFile file(kLayoutFileName, "O");
  file.writeRecord({counter});
  for (float seat = 0; seat <= kLastSeat; seat += 1) file.writeRecord({layout[toWhole(seat)]});
  file.close();
}

void readLayoutFile(ProgramState& state) {
  SequentialFile file(kLayoutFileName, "I");
  state.runCounter = file.readNumberItem();
  for (float seat = 0; seat <= kLastSeat; seat += 1) {
    state.layoutMap[toWhole(seat)] = file.readNumberItem();
  }
  file.close();
}

}  // namespace mixdesk
