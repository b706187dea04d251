#include "layout/cell_outline.h"

#include "layout/seat_grid.h"
#include "services/number_form.h"

namespace mixdesk {

namespace {

enum class FrameEdge { None, Left, Right };

// The cell of a closable seat as the routine takes it: y1 is the wall-side edge (the
// top edge in rows 0 to 4, the bottom edge in rows 5 to 7), y2 the opposite one.
struct OutlineRow {
  float seat;
  float x1, y1, x2, y2;
  FrameEdge frame;
};

constexpr FrameEdge L = FrameEdge::Left;
constexpr FrameEdge R = FrameEdge::Right;
constexpr FrameEdge N = FrameEdge::None;

// clang-format off
constexpr OutlineRow kOutlineTable[] = {
  // seat  x1   y1   x2   y2  frame
  { 0,   40,  72, 120, 104, L},
  { 1,  120,  72, 200, 104, N},
  { 5,  440,  72, 520, 104, N},
  { 6,  520,  72, 600, 104, R},
  { 7,   40, 104, 120, 136, L},
  { 8,  120, 104, 200, 136, N},
  {12,  440, 104, 520, 136, N},
  {13,  520, 104, 600, 136, R},
  {14,   40, 136, 120, 168, L},
  {20,  520, 136, 600, 168, R},
  {21,   40, 168, 120, 200, L},
  {27,  520, 168, 600, 200, R},
  {28,   40, 200, 120, 232, L},
  {34,  520, 200, 600, 232, R},
  {35,   40, 264, 120, 232, L},
  {36,  120, 264, 200, 232, N},
  {37,  200, 264, 280, 232, N},
  {38,  280, 264, 360, 232, N},
  {39,  360, 264, 440, 232, N},
  {40,  440, 264, 520, 232, N},
  {41,  520, 264, 600, 232, R},
  {42,   40, 296, 120, 264, L},
  {43,  120, 296, 200, 264, N},
  {44,  200, 296, 280, 264, N},
  {45,  280, 296, 360, 264, N},
  {46,  360, 296, 440, 264, N},
  {47,  440, 296, 520, 264, N},
  {48,  520, 296, 600, 264, R},
  {49,   40, 328, 120, 296, L},
  {50,  120, 328, 200, 296, N},
  {51,  200, 328, 280, 296, N},
  {52,  280, 328, 360, 296, N},
  {53,  360, 328, 440, 296, N},
  {54,  440, 328, 520, 296, N},
  {55,  520, 328, 600, 296, R},
};
// clang-format on

const OutlineRow* outlineRowOf(float seat) {
  for (const OutlineRow& row : kOutlineTable) {
    if (row.seat == seat) return &row;
  }
  return nullptr;
}

// Takes the seat's rectangle into the kept one and draws its frame edge, if any.
void takeTableRow(Console& console, ProgramState& state, const OutlineRow& row, float colour) {
  state.outlineX1 = row.x1;
  state.outlineY1 = row.y1;
  state.outlineX2 = row.x2;
  state.outlineY2 = row.y2;
  if (row.frame == FrameEdge::Left) console.drawLine(row.x1, row.y1, row.x1, row.y2, colour);
  if (row.frame == FrameEdge::Right) console.drawLine(row.x2, row.y1, row.x2, row.y2, colour);
}

}  // namespace

void drawCellOutline(Console& console, ProgramState& state, float seat) {
  // The draw line makes the colour whole, as it does with every argument.
  const float colour = state.edgeColour[toWhole(seat)];
  // A seat without a row (a fixed seat) works on the rectangle of the previous call.
  if (const OutlineRow* row = outlineRowOf(seat)) takeTableRow(console, state, *row, colour);
  const float x1 = state.outlineX1, y1 = state.outlineY1;
  const float x2 = state.outlineX2, y2 = state.outlineY2;
  console.drawLine(x1, y1, x2, y1, colour);
  // Neighbours go by seat index, so at a row's end they are the seats of the next or
  // previous row; the side edge drawn then is the frame edge already drawn above.
  if (seat != 0 && isClosedSeat(state, seat - 1)) console.drawLine(x1, y2, x1, y1, colour);
  // Seat 55's entry 56 is never set, so it never counts as closed.
  if (isClosedSeat(state, seat + 1)) console.drawLine(x2, y2, x2, y1, colour);
}

}  // namespace mixdesk
