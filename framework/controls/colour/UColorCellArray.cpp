/*
 * Lays out one cell per standard colour in two rows and turns a click into a colour index stored
 * in the bound value. The index comes from the click position alone, through indexAt. Holders are
 * added in index order, which getCell relies on when it looks a cell up by subview number.
 */
#include "UColorCellArray.h"
#include "FClass.h"
#include "UColorCell.h"
#include "UFrame.h"
#include "UOwnValue.h"

namespace {
CmObject* newColorCellArray() { return new (std::nothrow) UColorCellArray; }
} // namespace

CM_DEFINE_CLASS(UColorCellArray, UControl, newColorCellArray, 0)

UColorCellArray::UColorCellArray(const URect& frame, UValue* value)
    : UControl(frame, nullptr, value ? value : static_cast<UValue*>(UOwnValue(0, 0, 32))),
      cellWidth_(2 * frame.getWidth() / kCellCount) {
  const int32 rowHeight = frame.getHeight() / 2;
  // Leaves 5 pixels for the frame around each cell: a row 20 high gives cells 15 high, and a tiny
  // array clamps to 0.
  const int32 cellW = cellWidth_ - 5 > 0 ? cellWidth_ - 5 : 0;
  const int32 cellH = rowHeight - 5 > 0 ? rowHeight - 5 : 0;
  for (int32 i = 0; i < kCellCount; ++i) {
    const int32 column = i < kTopRow ? i : i - kTopRow;
    const int32 top = i < kTopRow ? 0 : rowHeight;
    // Each cell sits in a frame of its own, inside the frame's border.
    UFrame* holder = new (std::nothrow)
        UFrame(URect(column * cellWidth_, top, (column + 1) * cellWidth_, top + rowHeight),
               UFrame::kGroupFrame, nullptr);
    if (!holder) continue;
    AddMadeView(*holder,
                new (std::nothrow) UColorCell(URect(0, 0, cellW, cellH), UColor::standard(i), 0));
    AddMadeView(*this, holder);
  }
}

int32 UColorCellArray::indexAt(const UPoint& p) const {
  // An array narrower than half the cell count has a cellWidth_ of 0, which must not reach the
  // division below.
  if (cellWidth_ <= 0) return -1;
  // With a cellWidth_ of 20, h = 45 in the lower half gives kTopRow + 2.
  return (p.v >= getHeight() / 2 ? kTopRow : 0) + p.h / cellWidth_;
}

UColorCell* UColorCellArray::getCell(int32 index) const {
  UView* holder = index >= 0 ? getSubview(index) : nullptr;
  UView* cell = holder ? holder->getFirstSubview() : nullptr;
  return cell && cell->isTypeOf("UColorCell") ? static_cast<UColorCell*>(cell) : nullptr;
}

bool UColorCellArray::onMouseDown(const UPoint& p) {
  const int32 index = indexAt(p);
  if (index >= 0) getValue()->setValueNotifying(index);
  return true;
}
