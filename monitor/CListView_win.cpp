/*
 * Draws and runs a list of coloured text rows with a title and a vertical scroll bar. The list
 * makes the bar, listens to it and owns it until attached hands it to the frame. The bar keeps its
 * value within its range and tells the list, which turns that value into topIndex, the first row
 * drawn. Adding or clearing entries goes through updateRange, which refits the bar and moves the
 * selection; keys, wheel and mouse change currentIndex, and notify passes the event to the list's
 * own listener.
 */
#include "CListView_win.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A direction other than 0, 1 or 2 gets white.
CColor rowColor(int32_t direction) {
  switch (direction) {
    case 0: return makeColor(180, 180, 180);
    case 1: return makeColor(206, 113, 113);
    case 2: return makeColor(113, 154, 198);
    default: return makeColor(255, 255, 255);
  }
}

// Float scroll values become row numbers only within the list's range.
int32_t rowOf(float value) {
  // Infinities and NaN also give row 0. The upper cap matters because converting a float beyond
  // the integer's range is undefined; 7.9 becomes row 7.
  if (!std::isfinite(value) || value < 0.0f) return 0;
  if (value > 1.0e9f) return 1000000000;
  return static_cast<int32_t>(value);
}

} // namespace

// ---- scroll bar ----

CVerticalScrollbar::CVerticalScrollbar(const CRect& rect, CControlListener* controlListener)
    : CControl(rect, controlListener, 1000), trackLength_(rect.height() - 2 * rect.width()) {
  // Set before computeRange, which divides by it. The arrow boxes are squares as wide as the bar,
  // so a bar of 12 by 200 leaves a track of 176.
  vmax = 10.0f;
  upBox_ = CRect(rect.left, rect.top, rect.right, rect.top + rect.width());
  downBox_ = CRect(rect.left, rect.bottom - rect.width(), rect.right, rect.bottom);
  computeRange();
}

bool CVerticalScrollbar::isTypeOf(const char* name) const {
  return std::strcmp(name, "CVerticalScrollbar") == 0 || CControl::isTypeOf(name);
}

// The largest value is the first row of the last page: with a maximum of 50 and a page of 10 it is
// 40. The lower bound comes last and so wins when the two conflict.
void CVerticalScrollbar::bounceValue() {
  if (pageSize_ > vmax) {
    if (value > vmax) value = vmax;
  } else if (value > vmax - pageSize_) {
    value = vmax - pageSize_;
  }
  if (value < vmin) value = vmin;
}

// Does not tell the listener, so the list reads topIndex back itself after each call that moves
// the view.
void CVerticalScrollbar::setValue(float newValue) {
  value = newValue;
  bounceValue();
  placeThumb();
  dirty = true;
}

// The thumb's share of the track is the page's share of the range. With a track of 176, a maximum
// of 50, a page of 10 and a minimum of 0, the thumb is 35 high and the 40 steps share the other
// 141 pixels, 3.525 each. thumbOffset_ is then 17.5, which makes placeThumb's result the thumb's
// centre.
void CVerticalScrollbar::computeRange() {
  if (pageSize_ >= vmax || vmax <= 0.0f)
    thumbHeight_ = trackLength_;
  else
    thumbHeight_ = static_cast<int32_t>(pageSize_ * trackLength_ / vmax);
  float span = vmax - pageSize_ - vmin;
  // A span of zero would divide by zero here.
  pixelsPerUnit_ = span == 0.0f ? 1.0f : (trackLength_ - thumbHeight_) / span;
  thumbOffset_ = thumbHeight_ / 2.0f - vmin * pixelsPerUnit_;
  // The least height is applied after the scale is worked out, so a thumb raised to 5 can reach
  // past the track's end; placeThumb moves it back.
  if (thumbHeight_ < 5) thumbHeight_ = 5;
  placeThumb();
}

void CVerticalScrollbar::placeThumb() {
  int32_t centre =
      size.top + size.width() + static_cast<int32_t>(value * pixelsPerUnit_ + thumbOffset_);
  int32_t half = thumbHeight_ / 2;
  thumbBox_ = CRect(size.left, centre - half + 1, size.right, centre + half + 1);
  // Rests the thumb on the down arrow's box instead of letting it overlap.
  if (thumbBox_.bottom > downBox_.top)
    thumbBox_ = CRect(size.left, downBox_.top - thumbHeight_, size.right, downBox_.top);
  dirty = true;
}

void CVerticalScrollbar::drawBevel(CDrawContext* context, const CRect& box, bool sunken) {
  CColor hi = makeColor(224, 224, 224), lo = makeColor(0, 0, 0);
  // Swapping the light and dark edges makes the box look pressed in.
  if (sunken) std::swap(hi, lo);
  context->setFillColor(makeColor(192, 192, 192));
  context->fillRect(CRect(box.left - 1, box.top - 1, box.right, box.bottom));
  context->setFrameColor(hi);
  context->moveTo(CPoint{box.left, box.bottom - 1});
  context->lineTo(CPoint{box.left, box.top});
  context->lineTo(CPoint{box.right - 1, box.top});
  context->setFrameColor(lo);
  context->lineTo(CPoint{box.right - 1, box.bottom - 1});
  context->lineTo(CPoint{box.left, box.bottom - 1});
  context->setFrameColor(makeColor(128, 128, 128));
  context->moveTo(CPoint{box.left + 1, box.bottom - 2});
  context->lineTo(CPoint{box.right - 2, box.bottom - 2});
  context->lineTo(CPoint{box.right - 2, box.top + 1});
}

void CVerticalScrollbar::draw(CDrawContext* context) {
  context->setFillColor(color_);
  context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
  context->setFrameColor(color_);
  context->drawRect(size);
  const CRect* boxes[2] = {&upBox_, &downBox_};
  for (int i = 0; i < 2; i++) {
    const CRect& box = *boxes[i];
    drawBevel(context, box, i == 0 ? upPressed_ : downPressed_);
    // The arrow is n lines, each shorter by one pixel at both ends: in a box 12 high, n is 4, the
    // first line runs from left to left + 8 and the last from left + 3 to left + 5.
    int32_t n = box.height() / 3;
    int32_t left = box.left + (box.width() - 2 * n - 1) / 2 + 1;
    context->setFrameColor(makeColor(0, 0, 0));
    for (int32_t line = 0; line < n; line++) {
      // The widest line lies at the triangle's base: below for the up arrow, above for the down one.
      int32_t y = box.top + box.height() / 3 + (i == 0 ? n - 1 - line : line);
      context->moveTo(CPoint{left + line, y});
      context->lineTo(CPoint{left + 2 * n - line, y});
    }
  }
  if (pageSize_ < vmax) {
    drawBevel(context, thumbBox_, false);
    // Only a thumb higher than 20 has room for the grip, three white lines with a black one under
    // each, 4 pixels apart.
    if (thumbHeight_ > 20) {
      int32_t middle = (thumbBox_.top + thumbBox_.bottom) / 2;
      for (int32_t k = 0; k < 3; k++) {
        int32_t y = middle - 4 + 4 * k;
        context->setFrameColor(makeColor(255, 255, 255));
        context->moveTo(CPoint{thumbBox_.left + 2, y});
        context->lineTo(CPoint{thumbBox_.right - 1, y});
        context->setFrameColor(makeColor(0, 0, 0));
        context->moveTo(CPoint{thumbBox_.left + 2, y + 1});
        context->lineTo(CPoint{thumbBox_.right - 1, y + 1});
      }
    }
  }
  dirty = false;
}

// The value is bounded and the thumb placed before the listener is told, because the list reads
// the value during that call.
void CVerticalScrollbar::step(CDrawContext* context, float delta) {
  value += delta;
  bounceValue();
  placeThumb();
  if (isDirty()) tell(context);
}

// Stays in this call while an arrow is held or the thumb is dragged, polling the buttons and
// letting the frame do its idle work. A page larger than the range leaves nothing to scroll, so
// the click is ignored.
void CVerticalScrollbar::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
  if (!mouseEnabled || !frame || pageSize_ > vmax) return;
  int32_t b = buttonsOf(buttons);
  if (!(b & kLButton)) return;
  // With the control key, a click anywhere on the bar returns to the default value.
  if (b & kControl) {
    value = defaultValue;
    bounceValue();
    placeThumb();
    tell(context);
    return;
  }
  bool up = upBox_.pointInside(where), down = downBox_.pointInside(where);
  if (up || down) {
    (up ? upPressed_ : downPressed_) = true;
    step(context, up ? -1.0f : 1.0f);
    // Drawn at once, since the loops below keep this call from returning while the button is held.
    draw(context);
    uint32_t pressedAt = frame->getTicks();
    // The first repeat comes 360 ms after the press, when the button is still down at 140 ms.
    while ((frame->getCurrentButtons() & kLButton) && frame->getTicks() - pressedAt < 140)
      frame->doIdleStuff();
    if (frame->getCurrentButtons() & kLButton) {
      while ((frame->getCurrentButtons() & kLButton) && frame->getTicks() - pressedAt < 360)
        frame->doIdleStuff();
      // After the first repeat there is no further delay: the row steps follow the pace of the
      // frame's idle work.
      while (frame->getCurrentButtons() & kLButton) {
        step(context, up ? -1.0f : 1.0f);
        draw(context);
        frame->doIdleStuff();
      }
    }
    upPressed_ = downPressed_ = false;
    dirty = true;
    tell(context);
    return;
  }
  if (where.y < thumbBox_.top || where.y > thumbBox_.bottom) {
    // One row less than a page, so that a row of the old view stays in sight: with a page of 10,
    // row 20 goes to 29.
    float page = static_cast<float>(pageSize_ - 1);
    value += where.y < thumbBox_.top ? -page : page;
    bounceValue();
    placeThumb();
    tell(context);
    return;
  }
  // Dragging the thumb: the value follows the pointer while the left button stays down.
  int32_t distance = where.y - (thumbBox_.top + thumbBox_.bottom) / 2;
  int32_t lastY = where.y;
  // Pressing a second mouse button ends the drag as well.
  while ((frame->getCurrentButtons() & (kLButton | kRButton | kMButton)) == kLButton) {
    CPoint p = frame->getCurrentMousePosition();
    if (p.y != lastY) {
      lastY = p.y;
      // The inverse of placeThumb; the extra 1 is there because the thumb's box sits one pixel
      // below the computed centre. With a top of 0, a width of 12, an offset of 17.5 and 3.525
      // pixels a row, a centre at 100 gives 19.7, so row 19. The kept distance stops the thumb
      // from jumping to the pointer.
      value = std::floor((p.y - distance - (size.top + size.width() + 1 + thumbOffset_)) /
                         pixelsPerUnit_);
      bounceValue();
      placeThumb();
      tell(context);
      draw(context);
    }
    frame->doIdleStuff();
  }
}

// ---- list ----

CListView::CListView(const CRect& rect, CControlListener* controlListener)
    : CControl(rect, controlListener, kListTag), visibleRows((rect.height() - 16) / kRowHeight) {
  scrollBar = new CVerticalScrollbar(
      CRect(rect.right - 13, rect.top + 17, rect.right - 1, rect.bottom - 1), this);
  scrollBar->setMinimum(0.0f);
  scrollBar->setMaximum(1.0f);
  scrollBar->setValue(0.0f);
  scrollBar->setPageSize(visibleRows);
  // Comes after the maximum and the page, from which the thumb's height and scale are worked out.
  scrollBar->computeRange();
}

CListView::~CListView() {
  // Once the frame owns the bar, letting go of it here too would release it twice.
  if (scrollBar && ownsScrollBar) scrollBar->forget();
}

bool CListView::isTypeOf(const char* name) const {
  return std::strcmp(name, "CListView") == 0 || CControl::isTypeOf(name);
}

void CListView::setTitle(const char* text) {
  std::snprintf(title, sizeof(title), "%s", text ? text : "");
}

bool CListView::attached(CFrame* parent) {
  CControl::attached(parent);
  if (scrollBar && ownsScrollBar) {
    parent->addView(scrollBar);
    ownsScrollBar = false; // the frame owns it now
  }
  return true;
}

bool CListView::removed(CFrame* parent) {
  // The bar belongs to the frame by now and may go with it, so the pointer is dropped; the other
  // methods check it for null.
  scrollBar = nullptr;
  return CControl::removed(parent);
}

// The bar's own clicks and drags arrive here; its fractional value is cut to a whole row.
void CListView::valueChanged(CDrawContext* /*context*/, CControl* control) {
  if (control == scrollBar) {
    topIndex = rowOf(scrollBar->getValue());
    setDirty(true);
    if (frame) frame->setDirty(true);
  }
}

// Has to follow each change of count. It selects the last row and scrolls to the end, so earlier
// positions are not kept.
void CListView::updateRange() {
  needScrollBar = visibleRows < count;
  if (needScrollBar && scrollBar) {
    scrollBar->setMaximum(static_cast<float>(count));
    // Deliberately past the end: the bar pulls it back to the last page. With 50 rows and 10
    // visible, 51 becomes 40 and rows 40 to 49 show.
    scrollBar->setValue(static_cast<float>(count + 1));
    topIndex = rowOf(scrollBar->getValue());
  } else if (scrollBar) {
    // Back to the bar's range when made: a page larger than the range shows no thumb and
    // takes no click, so a list that shrank keeps no thumb of its longer past.
    scrollBar->setMaximum(1.0f);
    scrollBar->setValue(0.0f);
    topIndex = 0;
  }
  // An empty list gets -1, no row.
  currentIndex = count - 1;
  setDirty(true);
}

// Lends the control another tag for one call, by which the listener tells kinds of event apart; 0
// keeps the usual tag. The listener has to read it during the call, as it is put back right after.
void CListView::notify(CDrawContext* context, int32_t temporaryTag) {
  int32_t kept = tag;
  if (temporaryTag) tag = temporaryTag;
  tell(context);
  tag = kept;
}

// Answers 1 for a key it used and -1 for one it leaves to others. Rows past either end stop at the
// end.
int32_t CListView::onKeyDown(const QxmKeyCode& key) {
  int32_t row = currentIndex;
  switch (key.virtualKey) {
    case 9: row = count - 1; break;
    case 10: row = 0; break;
    case 11:
    case 12: row--; break;
    case 13:
    case 14: row++; break;
    case 15: row -= visibleRows - 1; break;
    case 16: row += visibleRows - 1; break;
    default:
      if ((key.character == 'a' || key.character == 'A') &&
          (key.modifiers == 8 || key.modifiers == 9)) {
        // This combination leaves the selection as it is and only notifies the listener.
        setDirty(true);
        notify(nullptr, 0);
        return 1;
      }
      return -1;
  }
  if (row > count - 1) row = count - 1;
  // In an empty list the cap above has made the row -1, and it stays so.
  if (row < 0) row = count > 0 ? 0 : -1;
  currentIndex = row;
  if (scrollBar && row >= 0) {
    float v = scrollBar->getValue();
    // Scrolls only when the row is out of view, and then makes it the first row, as far as the
    // bar's range allows. With 10 visible rows from row 5, row 14 moves nothing and row 15 becomes
    // the top.
    if (v > row)
      scrollBar->setValue(static_cast<float>(row));
    else if (v + visibleRows <= row)
      scrollBar->setValue(static_cast<float>(row));
    topIndex = rowOf(scrollBar->getValue());
  }
  setDirty(true);
  notify(nullptr, 0);
  if (frame) frame->setDirty(true);
  return 1;
}

// Acts as one press of the key for a row up or down, so it moves the selection and not just the
// view. Only the sign of distance counts, not its size.
bool CListView::onWheel(CDrawContext* /*context*/, CPoint /*where*/, float distance) {
  QxmKeyCode key;
  std::memset(&key, 0, sizeof(key));
  key.virtualKey = static_cast<uint8_t>(distance > 0 ? 12 : 14);
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) key.modifiers = 1;
  onKeyDown(key);
  return true;
}

CListViewEx::CListViewEx(const CRect& rect, CControlListener* controlListener)
    : CListView(rect, controlListener) {}

void CListViewEx::clear() {
  entries_.clear();
  count = 0;
  topIndex = 0;
  updateRange();
  // Set after updateRange, which leaves -1 for an empty list. entryAt still answers null for row
  // 0, as it checks count.
  currentIndex = 0;
}

void CListViewEx::addEntry(int32_t direction, const char* text, int32_t number) {
  Entry e;
  e.text = text ? text : "";
  e.value = number;
  e.direction = direction;
  entries_.push_back(e);
  // count has to match the number of entries, because entryAt and draw index by it.
  count++;
  updateRange();
}

// The pointer leads into entries_, so a later addEntry or clear can make it stale.
const CListViewEx::Entry* CListViewEx::entryAt(int32_t index) const {
  return index >= 0 && index < count ? &entries_[static_cast<size_t>(index)] : nullptr;
}

void CListViewEx::draw(CDrawContext* context) {
  context->setFillColor(makeColor(0, 0, 0));
  context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
  if (needScrollBar && scrollBar) scrollBar->draw(context);
  char text[300];
  if (count > 1)
    std::snprintf(text, sizeof(text), "%s (%d)", title, count);
  else
    std::snprintf(text, sizeof(text), "%s", title);
  context->setFontFace("Arial", 12, 0);
  context->setFontColor(titleColor);
  context->drawString(text, CRect(size.left + 1, size.top + 1, size.right - 1, size.top + 16),
                      false, kCenterText);
  int32_t left = size.left + 2;
  // Leaves 12 more pixels free on the right when the bar shows.
  int32_t width = needScrollBar ? size.width() - 16 : size.width() - 4;
  context->setFontFace(rowFace, rowSize, 0);
  int32_t top = size.top + 16;
  // A row is drawn only when it ends above the list's lower edge, so none is cut through.
  for (int32_t i = topIndex; i < count && top + kRowHeight < size.bottom; i++, top += kRowHeight) {
    CRect row(left, top, left + width, top + kRowHeight);
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (i == currentIndex) {
      context->setFrameColor(currentFrameColor);
      context->drawRect(CRect(row.left, row.top, row.right - 1, row.bottom - 1));
    }
    context->setFontColor(rowColor(e.direction));
    context->drawString(e.text.c_str(), CRect(row.left + 1, row.top, row.right, row.bottom), false,
                        kLeftText);
  }
  dirty = false;
}

void CListViewEx::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
  int32_t b = buttonsOf(buttons);
  int32_t edge = needScrollBar ? size.right - 12 : size.right;
  if (where.x < edge && where.y > size.top + 15) {
    int32_t row = (where.y - size.top - 15) / kRowHeight + topIndex;
    // A click below the last row takes the last row; in an empty list the row becomes -1.
    if (row > count - 1) row = count - 1;
    if (b & (kRButton | kControl)) {
      if (row >= 0) {
        if (b & kShift) {
          // Marks every row between the selection and the click, in either direction, and keeps
          // the selection: from row 3, a click on row 7 marks 3 to 7 and 3 stays current.
          int32_t from = currentIndex < row ? currentIndex : row;
          int32_t to = currentIndex < row ? row : currentIndex;
          for (int32_t i = from < 0 ? 0 : from; i <= to && i < count; i++)
            entries_[static_cast<size_t>(i)].filterRequest = true;
        } else {
          entries_[static_cast<size_t>(row)].filterRequest = true;
          currentIndex = row;
        }
      }
    } else if (!(b & kShift)) {
      currentIndex = row;
    }
    setDirty(true);
    uint32_t now = frame ? frame->getTicks() : 0;
    // A second click within 300 ms counts as double. The flag holds only during the notify below,
    // and a time of 0 means no earlier click.
    doubleClick = lastClickTime != 0 && now - lastClickTime < 300;
    notify(context, doubleClick ? static_cast<int32_t>(kDoubleClickTag) : 0);
    if (frame) frame->setDirty(true);
    // Forgetting the time after a double click makes a third quick click start a new pair.
    lastClickTime = doubleClick ? 0 : now;
    doubleClick = false;
    return;
  }
  if (scrollBar) {
    // Takes clicks on the title as well as on the bar. The bar returns when its press or drag is
    // over, and the listener then hears of it under the scroll bar's tag, whether or not anything
    // moved.
    scrollBar->mouse(context, where, buttons);
    notify(context, kScrollBarTag);
  }
}
