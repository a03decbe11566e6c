/*
 * Lays out a grid of equal cells by arithmetic on the index and runs a modal pop-up that lets the
 * user pick one. Drawing, bounds and hit testing all go through getCellRect, so they agree on
 * where a cell lies. trackSubRectPopup borrows the caller's view, puts it in a temporary window,
 * follows the mouse until the release and takes the view out again before the window closes.
 */
#include "USubRectView.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UPopupWindow.h"
#include <algorithm>
#include <climits>

namespace {
// Clamps before narrowing, so -5 becomes 0 and 40000 becomes 32767 instead of wrapping to a
// negative number.
int16 toField(int32 v) {
  return static_cast<int16>(std::max<int32>(0, std::min<int32>(v, SHRT_MAX)));
}
// The grid pop-up's window flags and background brush.
constexpr uint32 kGridWindowFlags = 210;
constexpr int32 kGridBrush = 1;
constexpr uint32 kOpeningPauseMs = 100;
} // namespace

USubRects::USubRects(int32 perLine, int32 count, int32 width, int32 height, int32 order)
    : perLine_(toField(perLine)),
      count_(toField(count)),
      width_(toField(width)),
      height_(toField(height)),
      order_(static_cast<int16>(order)) {}

void USubRects::getCellRect(URect& out, int32 index) const {
  // A grid without cells per line has no cells (no division by zero).
  if (perLine_ <= 0 || index < 0 || index >= count_) {
    out = URect();
    return;
  }
  // With 4 cells per line, index 6 is 2 along and 1 across: column 2, row 1 in row order, but
  // column 1, row 2 in column order.
  const int32 along = index % perLine_, across = index / perLine_;
  const int32 left = (order_ == kColumnOrder ? across : along) * width_;
  const int32 top = (order_ == kColumnOrder ? along : across) * height_;
  out = URect(left, top, left + width_, top + height_);
}

void USubRects::getBounds(URect& out) const {
  out = URect();
  for (int32 i = 0; i < count_; ++i) {
    URect cell;
    getCellRect(cell, i);
    if (cell.isEmpty()) continue;
    if (out.isEmpty())
      out = cell;
    else
      out.join(cell);
  }
}

int32 USubRects::cellAt(const UPoint& p) const {
  for (int32 i = 0; i < count_; ++i) {
    URect cell;
    getCellRect(cell, i);
    if (cell.pointInside(p)) return i;
  }
  return -1;
}

USubRectView::USubRectView(int32 perLine, int32 count, int32 width, int32 height, int32 order)
    : USubRects(perLine, count, width, height, order) {
  URect b;
  USubRects::getBounds(b);
  setFrame(b, false);
}

bool USubRectView::draw(const URect&) {
  for (int32 i = 0; i < count_; ++i) drawCell(i, false);
  return true;
}

int32 trackSubRectPopup(USubRectView* view, const UPoint& where) {
  if (!view) return -1;
  URect frame(0, 0, view->getFrame().getWidth(), view->getFrame().getHeight());
  frame.offset(where.h, where.v);
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  frame.intersect(desktop);
  if (frame.isEmpty()) return -1;
  UPopupWindow* window = new (std::nothrow) UPopupWindow(frame, kGridWindowFlags, "");
  if (!window) return -1;
  window->addReference();
  // The view moves to the window's origin and keeps its full size, even when the desktop edge has
  // cut the window smaller.
  view->setFrame(URect(0, 0, view->getFrame().getWidth(), view->getFrame().getHeight()), false);
  window->addView(view);
  window->setBackgroundBrush(UBrush(kGridBrush));
  window->show();
  const int32 buttons = UControlTracking::mouseButtons();
  const uint32 start = IViewServices::getMilliseconds();
  while (IViewServices::getMilliseconds() - start < kOpeningPauseMs && UControlTracking::step()) {}
  int32 current = -1;
  // Just the buttons that were down at the opening count. If none were, the loop is skipped and
  // the answer is -1.
  while (buttons != 0 && (UControlTracking::mouseButtons() & buttons) != 0) {
    UPoint p = UControlTracking::mousePosition();
    view->screenToView(p);
    const int32 cell = view->cellAt(p);
    if (cell != current) {
      if (current >= 0) view->drawCell(current, false);
      current = cell;
      if (current >= 0) view->drawCell(current, true);
    }
    if (!UControlTracking::step()) break;
  }
  window->hide();
  window->removeView(view);
  window->close();
  window->dropReference();
  return current;
}
