/*
 * Lays out, paints and runs a pop-up strip of colour cells and hands the picked one back as an
 * index into the set. The constructor fixes two rectangles, the cells and the optional text field;
 * painting, hit testing and the window outline all work from them. chooseFromSet makes the view,
 * marks the starting cell, runs the pop-up of the selector base and turns the resulting column
 * into an index. Cells are numbered one above the set's entries, because cell 0 is the default
 * colour.
 */
#include "UColorSetView.h"
#include "UColorSet.h"
#include "UControlDrawing.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UWindowShape.h"
#include <algorithm>

namespace {
// Scheme entries: the strip's background, its frames, the text's font, the selection.
constexpr int32 kBackBrush = 32;
constexpr int32 kColorSetViewFramePen = 33;
constexpr int32 kTextFont = 5;
constexpr int32 kSelectionBrush = 0;
constexpr int32 kTextFlags = 8;

UTranslatableString kDefaultColor = {"Default Color", 0};
UTranslatableString kNoChange = {"No Change", 0};

URect unite(const URect& a, const URect& b) {
  return URect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}
} // namespace

UColorSetView::UColorSetView(int32 cellWidth, int32 height, UColorSet* set,
                             const UColor& defaultColor, bool withText)
    : UView(URect(0, 0, 0, 0), nullptr),
      UPopupSelector(this),
      set_(set),
      defaultColor_(defaultColor) {
  // A set of 16 entries at width 22 gives 17 cells and a strip 374 wide; the offset by 2 then
  // leaves a margin at the left and top.
  cells_ = URect(0, 0, cellCount() * cellWidth, height);
  cells_.offset(2, 2);
  URect all = cells_;
  if (withText) {
    // Wide and high enough for every text the field can show.
    const UFont font = UScheme::getCurrent()->getFont(kTextFont);
    URect measured, one;
    UFont::measureText(font, UTranslatableString::get(kDefaultColor), measured);
    UFont::measureText(font, UTranslatableString::get(kNoChange), one);
    measured = unite(measured, one);
    for (int32 i = set_ ? set_->count() - 1 : -1; i >= 0; --i) {
      UFont::measureText(font, set_->getEntryName(i), one);
      measured = unite(measured, one);
    }
    text_ = URect(0, 0, measured.getWidth() + 16, measured.getHeight() + 4);
    text_.offset(cells_.left, cells_.bottom + 4);
    all = unite(all, text_);
  }
  // The contents start at 2, so adding 4 to the far edges leaves the same margin of 2 there: a
  // strip from 2 to 376 gives a view 378 wide.
  setFrame(URect(all.left, all.top, all.right + 4, all.bottom + 4), false);
}

UColorSetView::~UColorSetView() {
  if (shape_) shape_->release();
}

int32 UColorSetView::cellCount() const { return (set_ ? set_->count() : 0) + 1; }

UColor UColorSetView::cellColor(int32 cell) const {
  // Cell 0, a negative cell and a missing set all give the default colour; cell 3 gives entry 2.
  if (cell <= 0 || !set_) return defaultColor_;
  return set_->getColor(cell - 1);
}

const char* UColorSetView::cellText(int32 cell) const {
  // This test also guards the set: without one cellCount() is 1, so a cell above 0 returns here
  // and set_ is not null at the last line.
  if (cell < 0 || cell >= cellCount()) return UTranslatableString::get(kNoChange);
  if (cell == 0) return UTranslatableString::get(kDefaultColor);
  return UTranslator::global().translate(set_->getEntryName(cell - 1));
}

bool UColorSetView::drawSubviews(const URect&) {
  UScheme* scheme = UScheme::getCurrent();
  UDrawPort port(this);
  port.setBrush(scheme->getBrush(kBackBrush));
  port.fillRect(getSizeRect());
  // The frame runs just outside the cells, along the pop-up window's outline.
  URect outline = cells_;
  outline.inset(-1);
  port.setPen(scheme->getPen(kColorSetViewFramePen));
  port.frameRect(outline);
  const int32 n = cellCount();
  // Recovers the constructor's cell width. The default cell keeps n at 1 or more, so the division
  // holds even for a null or empty set.
  const int32 w = cells_.getWidth() / n;
  for (int32 i = 0; i < n; ++i) {
    URect cell(cells_.left + i * w, cells_.top, cells_.left + (i + 1) * w, cells_.bottom);
    // The whole cell is filled with the selection brush first and the colour then painted 2 pixels
    // further in, which leaves a selection border around it.
    if (i == selected_) {
      port.setBrush(scheme->getBrush(kSelectionBrush));
      port.fillRect(cell);
      cell.inset(2);
    }
    port.setBrush(UBrush(cellColor(i)));
    port.fillRect(cell);
  }
  if (!text_.isEmpty()) {
    port.setBrush(scheme->getBrush(kBackBrush));
    port.fillRect(text_);
    port.setPen(scheme->getPen(kColorSetViewFramePen));
    port.frameRect(text_);
    UFont font = scheme->getFont(kTextFont);
    font.setMode(0);
    port.setFont(font);
    port.drawStringInRect(cellText(selected_), text_, UDrawDevice::kAlignLeft, kTextFlags);
  }
  return true;
}

void UColorSetView::setSelected(int32 cell) {
  selected_ = cell;
  // Before the view is attached the cell is only recorded, which is how chooseFromSet sets the
  // starting cell ahead of the pop-up.
  if (isAttached()) UControlDrawing::paintNow(this, getSizeRect());
}

bool UColorSetView::findItemAt(const UPoint& point, int32& row, int32& column) {
  row = column = -1;
  // With cells 22 wide starting at 2, a point at 50 falls in column (50 - 2) / 22 = 2. The test of
  // w below must come before that division.
  const int32 w = cells_.getWidth() / cellCount();
  if (w <= 0 || !URect(0, 0, getWidth(), getHeight()).pointInside(point)) return false;
  row = 0;
  // The column drawn under the point: the text field may make the view wider than the
  // cells, so the columns come from the cells, not from the view's width. Margins belong
  // to the nearest cell.
  column = std::max(0, std::min((point.h - cells_.left) / w, cellCount() - 1));
  return true;
}

void UColorSetView::setHighlight(int32, int32 column, bool on) {
  // Turning a highlight off needs no work: selected_ holds a single cell, so highlighting the next
  // one replaces it.
  if (on) setSelected(column);
}

bool UColorSetView::getSelected(int32& row, int32& column) {
  row = 0;
  column = selected_;
  return true;
}

UWindowShape* UColorSetView::getShape() {
  // Built once and kept; the view holds the reference and releases it in its destructor, so a
  // caller gets a borrowed pointer.
  if (shape_) return shape_;
  URect cells = cells_;
  cells.inset(-1);
  shape_ = new (std::nothrow) UWindowShape(cells);
  if (shape_ && !text_.isEmpty()) {
    // If this second shape cannot be made, the outline is the cells alone.
    if (UWindowShape* text = new (std::nothrow) UWindowShape(text_)) {
      shape_->combine(*text, UShapeRegion::kUnion);
      text->release();
    }
  }
  return shape_;
}

bool UColorSetView::chooseFromSet(UColorSet* set, int32* index, const UPoint& where,
                                  const UColor& defaultColor, int32 cellWidth, int32 height) {
  if (!index) return false;
  UColorSetView* view =
      new (std::nothrow) UColorSetView(cellWidth, height, set, defaultColor, true);
  if (!view) return false;
  view->setSelected(*index);
  int32 row = 0, column = *index;
  const bool chosen = view->popup(where, row, column, kPopupFlags);
  // Only a cell of the strip counts as a choice.
  const bool valid = chosen && column >= 0 && column < view->cellCount();
  // Cell 0 becomes -1 and cell 3 becomes 2. Without a valid choice the caller's index stays as it
  // was.
  if (valid) *index = column - 1;
  view->dropReference();
  return valid;
}

int32 UColorSetView::chooseFromSet(UColorSet* set, int32 index, const UPoint& where,
                                   const UColor& defaultColor, int32 cellWidth, int32 height) {
  int32 chosen = index;
  return chooseFromSet(set, &chosen, where, defaultColor, cellWidth, height) ? chosen : index;
}
