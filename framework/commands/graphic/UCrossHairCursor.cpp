/*
 * Draws a cross-hair over a view as two lines on masking bands, and repaints only the strips that
 * change when it moves. State changes ask the view to redraw a band, and the view's drawing comes
 * back into draw(), which reads the shown flag, the position and the move mask; these must
 * therefore be set before each redraw request. The mover wraps a cursor that may be null, and the
 * cross-hair view drives it from its mouse events.
 */
#include "UCrossHairCursor.h"
#include "UDrawPort.h"
#include "UView.h"
#include <algorithm>
#include <cstdlib>

namespace {
// Rounds down (toward lower coordinates) or up to an even coordinate, so that a dotted line
// drawn again in parts keeps its pattern.
int32 evenBelow(int32 v) { return v & ~1; }
// For example, 7 becomes 8 here and 6 in evenBelow(), while even values stay as they are.
int32 evenAbove(int32 v) { return (v + 1) & ~1; }
} // namespace

UCrossHairSettings& UCrossHairSettings::get() {
  static UCrossHairSettings settings;
  return settings;
}

UCrossHairCursor::UCrossHairCursor(UView* view, bool verticalOnly)
    : view_(view), verticalOnly_(verticalOnly) {
  loadSettings();
}

void UCrossHairCursor::loadSettings() {
  // The cursor works with copies, so later changes of the settings reach it only when this runs
  // again.
  const UCrossHairSettings& s = UCrossHairSettings::get();
  pen_.color = UColor(static_cast<int32>(s.lineColor & 0xFFFFFF));
  pen_.dotted = static_cast<int16>(s.lineStyle);
  pen_.width = 1;
  maskColor_ = UColor(static_cast<int32>(s.maskColor & 0xFFFFFF));
  maskWidth_ = s.maskWidth;
}

void UCrossHairCursor::getBands(URect& vertical, URect& horizontal) const {
  URect visible;
  if (view_) view_->getVisibleRect(visible);
  const int32 w = maskWidth_, x = position_.h, y = position_.v;
  // The band is wider than the mask that draw() fills: with a width of 3 and x at 100 it spans 97
  // to 106, the fill 98 to 103.
  vertical = URect(x - w, visible.top, x + 2 * w, visible.bottom);
  horizontal = verticalOnly_ ? URect() : URect(visible.left, y - w, visible.right, y + 2 * w);
}

void UCrossHairCursor::draw(const URect& area) {
  // A hidden cursor still draws while moveTo() has set the move mask.
  if (!view_ || (!isShown() && moveMask_ == 0)) return;
  URect vertical, horizontal;
  getBands(vertical, horizontal);
  URect a = area, b = area;
  const bool meetsVertical = a.intersect(vertical);
  const bool meetsHorizontal = !horizontal.isEmpty() && b.intersect(horizontal);
  if (!meetsVertical && !meetsHorizontal) return;
  URect visible;
  view_->getVisibleRect(visible);
  const int32 w = maskWidth_, x = position_.h, y = position_.v;
  UDrawPort port(view_);
  port.setPen(pen_);
  UBrush brush(maskColor_);
  port.setBrush(brush);
  if (isShown()) {
    port.fillRect(URect(x - w + 1, visible.top, x + w, visible.bottom));
    if (!verticalOnly_) port.fillRect(URect(visible.left + 1, y - w + 1, visible.right, y + w));
    port.moveTo(UPoint(x, visible.top));
    port.lineTo(UPoint(x, visible.bottom));
    if (!verticalOnly_) {
      port.moveTo(UPoint(visible.left, y));
      port.lineTo(UPoint(visible.right, y));
    }
    return;
  }
  // A move under way: the unchanged line is drawn again across the other line's band.
  if ((moveMask_ & kKeepHorizontal) && !verticalOnly_) {
    // With the vertical band from 97 to 106, the line is redrawn from 96 to 108.
    const int32 from = evenBelow(vertical.left - 1), to = evenAbove(vertical.right + 1);
    port.fillRect(URect(from, y - w + 1, to, y + w));
    port.moveTo(UPoint(from, y));
    port.lineTo(UPoint(to, y));
  }
  if (moveMask_ & kKeepVertical) {
    const int32 from = evenBelow(horizontal.top - 1), to = evenAbove(horizontal.bottom + 1);
    port.fillRect(URect(x - w + 1, from, x + w, to));
    port.moveTo(UPoint(x, from));
    port.lineTo(UPoint(x, to));
  }
}

// The skip bits name the lines that stay in place, whose bands need no repainting.
void UCrossHairCursor::invalidateBands(int32 skip) {
  if (!view_) return;
  URect vertical, horizontal;
  getBands(vertical, horizontal);
  if (!(skip & kKeepHorizontal) && !horizontal.isEmpty()) view_->redrawRect(horizontal);
  if (!(skip & kKeepVertical) && !vertical.isEmpty()) view_->redrawRect(vertical);
}

void UCrossHairCursor::show() {
  if (isShown()) return;
  // The flag changes first, because the redraw it triggers draws according to it.
  state_ |= kShown;
  invalidateBands(0);
}

void UCrossHairCursor::hide() {
  if (!isShown()) return;
  state_ &= ~kShown;
  invalidateBands(0);
}

void UCrossHairCursor::moveTo(const UPoint& p) {
  if (p == position_) return;
  int32 mask = 0;
  // From (100, 50) to (140, 50) only the horizontal line stays, so just the old and the new
  // vertical band are repainted.
  if (p.v == position_.v) mask |= kKeepHorizontal;
  if (p.h == position_.h) mask |= kKeepVertical;
  const bool wasShown = isShown();
  if (wasShown) {
    state_ &= ~kShown;
    // The mask takes effect only in drawing done inside the next call, which must still see the
    // old position to clear the old band.
    moveMask_ = mask;
    invalidateBands(mask);
    moveMask_ = 0;
  }
  position_ = p;
  if (wasShown) {
    state_ |= kShown;
    invalidateBands(mask);
  }
}

// The text shows the mask's width in pixels: a value of 3 reads "5".
void CCursorWidthValue::toString(FString& text) const { text.printf("%d", 2 * getValue() - 1); }

void CCursorWidthValue::setTextNotifying(const char* text) {
  if (!text) return;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text) return;
  // Far beyond the range either way is the range's end (and no overflow below).
  n = std::clamp(n, -100L, 100L);
  // Reverses toString(): "5" gives 3, and an even "4" gives 2, which then reads "3".
  setValueNotifying(static_cast<int32>((n - 1) / 2 + 1));
}

// ---- UCrossHairMover and UCrossHairView

UCrossHairMover::~UCrossHairMover() {
  if (cursor_) cursor_->dropReference();
}

void UCrossHairMover::drawCursor(const URect& area) {
  if (cursor_) cursor_->draw(area);
}

void UCrossHairMover::moveCursor(const UPoint& p) {
  if (cursor_) cursor_->moveTo(convertPoint(p));
}

void UCrossHairMover::moveAndShowCursor(const UPoint& p) {
  // Moved before it is shown, so that it never flashes at its last position.
  moveCursor(p);
  if (cursor_) cursor_->show();
}

void UCrossHairMover::hideCursor() {
  if (cursor_) cursor_->hide();
}

UCrossHairView::UCrossHairView(const URect& frame, const char* title)
    : UView(frame, title), UCrossHairMover(new (std::nothrow) UCrossHairCursor(this, false)) {}

// The copy gets a cursor of its own bound to itself, since a cursor draws into one view.
UCrossHairView::UCrossHairView(const UCrossHairView& other)
    : UView(other), UCrossHairMover(new (std::nothrow) UCrossHairCursor(this, false)) {}

bool UCrossHairView::drawSubviews(const URect& update) {
  const bool drawn = UView::drawSubviews(update);
  // Drawn after the sub-views, so that the lines lie on top of them.
  drawCursor(update);
  return drawn;
}

// The view takes the mouse while it is over it, so that its moves and the leave reach it.
bool UCrossHairView::onMouseMove(const UPoint& p) {
  moveCursor(p);
  return true;
}

bool UCrossHairView::onMouseEnter(const UPoint& p) {
  moveAndShowCursor(p);
  return true;
}

bool UCrossHairView::onMouseLeave(const UPoint&) {
  hideCursor();
  return true;
}
