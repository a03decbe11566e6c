/*
 * Draws the header cells from a shared column list and turns mouse input into changes of that
 * list. Mouse movement picks a resize or hover column, and a button press then runs a nested
 * tracking loop on that choice. Resizing, sorting and moving go through the list, whose
 * notification comes back to update() and repaints the header. Frame changes of the content view
 * arrive by the same route and set the header's width. A file-level pointer to the dragged column
 * links the drag loop with the static function that draws the sprite.
 */
#include "UColumnView.h"
#include "FClass.h"
#include "FDependencies.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UControlTracking.h"
#include "UCursor.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "USprite.h"
#include "UWindow.h"
#include <cstdlib>
#include <new>

namespace {
CmObject* newColumnView() { return new (std::nothrow) UColumnView; }

// The header grows by this much past a content view with fewer than two visible columns.
constexpr int32 kSingleColumnSlack = 30;
// The frame of a dragged cell: two pixels of built-in black.
constexpr int32 kDragFrameColor = 0;
constexpr int32 kDragFrameWidth = 2;

// The column being dragged, for the sprite's drawing.
UColumn* gDraggedColumn = nullptr;
} // namespace

CM_DEFINE_CLASS(UColumnView, UView, newColumnView, 0)

UColumnView::UColumnView() { font_ = UScheme::getCurrent()->getFont(UColumnList::kColumnFont); }

// The frame is kept as given: the content view's width is not read here, and is applied when that
// view next reports a frame change.
UColumnView::UColumnView(const URect& frame, UColumnList* list, UView* contentView)
    : UView(frame, nullptr) {
  font_ = UScheme::getCurrent()->getFont(UColumnList::kColumnFont);
  setColumnList(list);
  contentView_ = contentView;
  if (contentView_) {
    contentView_->addReference();
    contentView_->addDependent(this);
  }
}

// The copy shares the list and content view instead of cloning them, and registers itself as a
// dependent of both. Hover, tracking and cursor state start from their defaults.
UColumnView::UColumnView(const UColumnView& other) : UView(other), font_(other.font_) {
  setColumnList(other.list_);
  contentView_ = other.contentView_;
  if (contentView_) {
    contentView_->addReference();
    contentView_->addDependent(this);
  }
}

UColumnView::~UColumnView() {
  setColumnList(nullptr);
  if (contentView_) {
    contentView_->removeDependent(this);
    contentView_->dropReference();
  }
  // A resize or move cursor would outlast the header, so the default one is put back, with no
  // owning view because this one is going away.
  if (cursorShown_)
    if (UCursor* c = UCursor::getStandard(kDefaultCursor))
      IViewServices::get().setCursor(c, nullptr);
}

CmObject* UColumnView::clone() const { return new (std::nothrow) UColumnView(*this); }

void UColumnView::setColumnList(UColumnList* list) {
  if (list == list_) return;
  if (list_) {
    // The dependency is removed before the reference is dropped, since that reference may be the
    // last one keeping the list alive.
    list_->removeDependent(this);
    list_->dropReference();
  }
  list_ = list;
  // Both pointers are borrowed from the old list's columns and mean nothing for the new list.
  resizeColumn_ = hoverColumn_ = nullptr;
  if (list_) {
    list_->addReference();
    list_->addDependent(this);
  }
  if (isAttached()) redrawVisible();
}

bool UColumnView::isSortable() const { return list_ && list_->hasFlag(UColumnList::kSortable); }

bool UColumnView::columnsMovable() const { return list_ && list_->hasFlag(UColumnList::kMovable); }

void UColumnView::update(CmObject* changedObject, int32 message) {
  if (list_ && changedObject == list_) {
    invalidate();
    // While drawing is suspended, as during each width change in resize(), the header is just
    // invalidated and the painting is left to whoever resumes drawing.
    if (isAttached() && !isDrawingSuspended()) redrawVisible();
    return;
  }
  if (contentView_ && changedObject == contentView_ && message == kChangedFrame) {
    int32 width = contentView_->getFrame().getWidth();
    // With no list, or fewer than two visible columns, a content view 200 wide gives a header 230
    // wide; otherwise the widths match.
    if (!list_ || list_->getVisibleCount() < 2) width += kSingleColumnSlack;
    URect f = getFrame();
    f.right = f.left + width;
    setFrame(f, true);
  }
}

// ---- Drawing

void UColumnView::drawCell(UDrawDevice& port, const URect& cell, UColumn* column, bool sortMarker) {
  UScheme* scheme = getScheme();
  scheme->drawRaisedBevel(port, cell, false);
  if (!column) return;
  URect title = cell;
  if (sortMarker) {
    const int32 h = cell.getHeight();
    URect square(cell.left, cell.top, cell.left + h, cell.bottom);
    // In a cell 20 high the marker's square is 20 wide and inset by 5, and the title then starts
    // 20 further right.
    square.inset(h / 4);
    scheme->drawSortMarker(port, square, list_->isDescending());
    title.left += h;
  }
  URect saved;
  port.getClipRect(saved);
  URect clip = cell;
  clip.right -= kTitleMargin;
  URect narrowed = saved;
  // Intersecting with the port's existing clip keeps a long title inside both its cell and the
  // area being updated. The saved clip is restored afterwards for the next cell.
  narrowed.intersect(clip);
  port.setClipRect(narrowed);
  port.setFont(font_);
  title.right -= kTitleMargin;
  port.drawStringInRect(column->getDisplayTitle().text(), title, 1, 5);
  port.setClipRect(saved);
}

bool UColumnView::draw(const URect& update) {
  if (!list_) return true;
  UDrawPort port(this);
  UScrollView* scroll = findScrollView();
  if (!scroll || !(scroll->getStyle() & UScrollView::kInvalidateOnScroll)) {
    if (UWindow* window = getWindow()) {
      port.setBrush(window->getBackgroundBrush());
      port.fillRect(update);
    }
  }
  port.setFont(font_);
  const URect whole = getSizeRect();
  const int32 visible = list_->getVisibleCount();
  const bool sortable = isSortable();
  if (visible == 0) {
    drawCell(port, whole, nullptr, false);
    return true;
  }
  // A lone visible column fills the whole header, whatever its own width.
  if (visible == 1) {
    UColumn* c = list_->getVisibleColumn(0);
    drawCell(port, whole, c, sortable && c->getNumber() == list_->getSortingColumn());
    return true;
  }
  int32 x = 0;
  for (int32 i = 0; i < list_->getCount(); ++i) {
    UColumn* c = list_->columnAt(i);
    if (!c->isVisible()) continue;
    const URect cell(x, 0, x + c->getWidth(), whole.bottom);
    x += c->getWidth();
    if (cell.right > update.left && cell.left < update.right)
      drawCell(port, cell, c, sortable && c->getNumber() == list_->getSortingColumn());
    // Later cells would start beyond the header's right edge. In that case x is past the edge too,
    // so the blank filler cell below is not drawn.
    if (cell.right > whole.right) break;
  }
  if (x < whole.right) drawCell(port, URect(x, 0, whole.right, whole.bottom), nullptr, false);
  return true;
}

// ---- The mouse

void UColumnView::showCursor() {
  int32 wanted = 0;
  if (resizeColumn_)
    wanted = 1;
  else if (hoverColumn_ && columnsMovable() && hoverColumn_->hasFlag(UColumn::kMovable))
    wanted = 2;
  if (wanted == cursorShown_) return;
  cursorShown_ = wanted;
  const int32 index = wanted == 1 ? kResizeCursor : wanted == 2 ? kMoveCursor : kDefaultCursor;
  // The controller takes over the reference the cursor comes with.
  if (UCursor* c = UCursor::getStandard(index)) IViewServices::get().setCursor(c, this);
}

bool UColumnView::onMouseMove(const UPoint& p) {
  // During tracking the choice made before the button press must stay fixed, because resize() and
  // clickOrDrag() work from it.
  if (isTracking() || !list_ || !list_->hasFlag(UColumnList::kInteractive) || list_->getCount() < 2)
    return true;
  resizeColumn_ = hoverColumn_ = nullptr;
  int32 x = 0;
  for (int32 i = 0; i < list_->getCount(); ++i) {
    UColumn* c = list_->columnAt(i);
    if (!c->isVisible()) continue;
    const int32 right = x + c->getWidth();
    // The resize test comes before the hover test, so the zone around an edge wins over the cells
    // on both sides. For an edge at 100, positions 97 to 103 resize the column that ends there.
    if (std::abs(p.h - right) <= kResizeZone) {
      resizeColumn_ = c;
      break;
    }
    const bool movable = columnsMovable() && c->hasFlag(UColumn::kMovable);
    const bool sortable = isSortable() && c->hasFlag(UColumn::kSortable);
    if (p.h >= x && p.h < right && (movable || sortable)) hoverColumn_ = c;
    // Once the mouse lies left of this edge's zone, no later column can contain it.
    if (right + kResizeZone > p.h) break;
    x = right;
  }
  showCursor();
  return true;
}

bool UColumnView::onMouseEnter(const UPoint& p) { return onMouseMove(p); }

bool UColumnView::onMouseLeave(const UPoint&) {
  if (isTracking()) return true;
  resizeColumn_ = hoverColumn_ = nullptr;
  showCursor();
  return true;
}

bool UColumnView::onMouseDown(const UPoint& p) {
  if (!list_) return true;
  state_ |= kTracking;
  // The tracking loops deliver notifications that could release the header, so it holds a
  // reference to itself until the state is reset.
  addReference();
  if (resizeColumn_)
    resize(p);
  else if (hoverColumn_ && (columnsMovable() || isSortable()))
    clickOrDrag(p);
  state_ &= ~kTracking;
  dropReference();
  return true;
}

URect UColumnView::visiblePart() const {
  URect visible;
  getVisibleRect(visible);
  return visible;
}

bool UColumnView::scrollToShow(int32 x) {
  UScrollView* scroll = findScrollView();
  if (!scroll || !scroll->getHScrollValue()) return false;
  const URect visible = visiblePart();
  int32 shift = 0;
  if (x < visible.left) shift = x - visible.left;
  // The right edge is exclusive: with 0 to 200 showing, x = 205 needs a shift of 6 to become the
  // last visible position.
  if (x >= visible.right) shift = x - visible.right + 1;
  if (shift == 0) return false;
  UScrollValue* value = scroll->getHScrollValue();
  const int32 step = scroll->getStepH() > 0 ? scroll->getStepH() : 1;
  const int32 old = value->getValue();
  // The shift is in pixels but the scroll value counts steps, so it is rounded away from zero: a
  // shift of 6 with step 4 moves two steps, and -6 moves minus two.
  value->setValue(old + (shift > 0 ? (shift + step - 1) / step : -((-shift + step - 1) / step)));
  if (gDependencies) gDependencies->flushDeferred(value);
  // Reading the value back tells whether it really changed. Callers then convert the mouse
  // position again, because view coordinates have shifted under it.
  return value->getValue() != old;
}

void UColumnView::resize(const UPoint& start) {
  UColumn* column = resizeColumn_;
  if (!column) return;
  // Observers run inside the loop, so the column is kept alive until its last use.
  column->addReference();
  const int32 number = column->getNumber();
  const int32 w0 = column->getWidth();
  while (UControlTracking::step()) {
    UPoint mouse = UControlTracking::mousePosition();
    screenToView(mouse);
    if (scrollToShow(mouse.h)) {
      mouse = UControlTracking::mousePosition();
      screenToView(mouse);
    }
    // The width is computed from the starting width, not the previous step, so errors do not add
    // up. Starting at 80 and dragging from 78 to 60 gives 62, unless the minimum is larger.
    int32 width = w0 + mouse.h - start.h;
    if (width < column->getMinimumWidth()) width = column->getMinimumWidth();
    if (width == column->getWidth()) continue;
    UWindow* window = getWindow();
    // Answers the old state: resumed below only when suspended here.
    const bool suspend = window && !window->setDrawingSuspended(true);
    // Drawing is suspended around this call so that header and content view both adjust to the new
    // width before the window is painted once.
    list_->setWidth(number, width);
    if (gDependencies) gDependencies->flushDeferred(nullptr);
    if (suspend) {
      window->setDrawingSuspended(false);
      window->invalidate();
      window->paint();
    }
  }
  column->dropReference();
}

// Being static, it reaches the header through the sprite's client data, which clickOrDrag() sets
// to the header, and the title through gDraggedColumn.
void UColumnView::drawSpriteCell(UDrawDevice& port, USprite& sprite) {
  auto* header = static_cast<UColumnView*>(CmObjectCast("UColumnView", sprite.getClientData()));
  const URect cell = sprite.getRect();
  if (header)
    if (UWindow* window = header->getWindow()) {
      port.setBrush(window->getBackgroundBrush());
      port.fillRect(cell);
    }
  if (gDraggedColumn && header) {
    port.setFont(header->getFont());
    URect title = cell;
    title.right -= kTitleMargin;
    port.drawStringInRect(gDraggedColumn->getDisplayTitle().text(), title, 1, 5);
  }
  UPen frame(kDragFrameColor);
  frame.width = kDragFrameWidth;
  port.setPen(frame);
  port.frameRect(cell);
}

void UColumnView::clickOrDrag(const UPoint& start) {
  UColumn* column = hoverColumn_;
  if (!column || list_->getCount() < 2) return;
  const bool dragged = IViewServices::get().detectMouseDrag();
  // A press without a drag sorts: the current sorting column flips its direction, while another
  // column becomes the sorting column in ascending order.
  if (!dragged && isSortable() && column->hasFlag(UColumn::kSortable)) {
    if (column->getNumber() == list_->getSortingColumn()) {
      list_->setDescending(!list_->isDescending());
      list_->notify(UColumnList::kLayoutChanged | UColumnList::kDirectionReversed);
    } else {
      list_->setSortingColumn(column->getNumber());
      list_->setDescending(false);
      list_->notify(UColumnList::kLayoutChanged);
    }
    return;
  }
  if (!dragged || !columnsMovable() || !column->hasFlag(UColumn::kMovable)) return;
  int32 left = 0, right = 0;
  if (!list_->getColumnBounds(column->getNumber(), left, right)) return;
  column->addReference();
  // Set before the sprite is first shown and cleared after it is hidden, since the sprite's
  // drawing reads it.
  gDraggedColumn = column;
  const URect cell(left, 0, right, getHeight());
  auto* sprite = new (std::nothrow) USprite(cell, 0, drawSpriteCell, start, this);
  int32 d = 0;
  if (sprite) {
    {
      UDrawPort port(this);
      sprite->show(port, cell);
    }
    while (UControlTracking::step()) {
      UPoint mouse = UControlTracking::mousePosition();
      screenToView(mouse);
      if (scrollToShow(mouse.h)) {
        mouse = UControlTracking::mousePosition();
        screenToView(mouse);
      }
      d = mouse.h - start.h;
      UDrawPort port(this);
      // The vertical position stays at the press point, so the cell slides along the header only.
      sprite->moveTo(port, UPoint(mouse.h, start.v));
    }
    {
      UDrawPort port(this);
      sprite->hide(port);
    }
    sprite->dropReference();
  }
  gDraggedColumn = nullptr;
  if (d != 0) {
    // The position whose span the dragged column's left edge reaches.
    const int32 newLeft = left + d;
    int32 sum = 0, n = 0;
    // Hidden columns add no width but are counted, because moveColumn() takes positions among all
    // columns.
    while (n < list_->getCount() && newLeft >= sum) {
      UColumn* c = list_->columnAt(n);
      if (c->isVisible()) sum += c->getWidth();
      ++n;
    }
    const int32 i = list_->indexOf(column);
    // With widths 100, 50 and 80, dragging the first column right by 120 stops at n = 2; its own
    // place is counted in that, so it moves to 1. Dragging the third left by 100 puts its edge at
    // 50 and stops at n = 1, which is used as it is. A left edge below zero gives 0.
    list_->moveColumn(i, i < n ? n - 1 : n);
  }
  column->dropReference();
}
