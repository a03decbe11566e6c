/*
 * Arranges subviews by flags, each layout pass choosing one of four methods: flow, equal division,
 * table or stack. A URowColumn runs a pass after adding, removing or reframing a subview, on
 * attachment and on spacing changes; the suspended counter holds passes back while several steps
 * belong together. Placing items uses their own setFrame, while a container that resizes itself
 * goes through its parent, so that nested rows and columns can adjust. The rack adds a list of
 * expand views addressed by index or name, and the slots view keeps its subviews in step with a
 * provider's numbered slots.
 */
#include "URowColumn.h"
#include "CmBitSet.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMessage.h"
#include "UExpandView.h"
#include <algorithm>
#include <cmath>
#include <new>

namespace {
CmObject* newRowColumn() { return new (std::nothrow) URowColumn; }
CmObject* newRack() { return new (std::nothrow) URackView; }
} // namespace

// USlotsView is registered without a factory function because it has no default constructor.
CM_DEFINE_CLASS(URowColumn, UView, newRowColumn, 0)
CM_DEFINE_CLASS(URackView, URowColumn, newRack, 0)
CM_DEFINE_CLASS(USlotsView, URowColumn, nullptr, 0)

// ---- UViewLayouter ----

void UViewLayouter::resizeTo(UView& view, const URect& frame, bool fixSubviews) {
  // The flag's former state is kept and put back, so a view whose subviews were already fixed
  // stays that way.
  bool old = (view.getFlags() & UView::kSubviewsFixed) != 0;
  if (fixSubviews) view.setFlag20(true);
  // Going through the parent lets it react: a URowColumn parent lays out its own subviews again in
  // setSubviewFrame.
  if (UView* parent = view.getParent())
    parent->setSubviewFrame(&view, frame, true);
  else
    view.setFrame(frame, true);
  if (fixSubviews) view.setFlag20(old);
}

// The flags are tested in order of precedence: word wrap wins over equal division, that over
// table, and stacking is what remains. Clipping is applied only after a flow or inside a stack.
void UViewLayouter::layout(UView& view) {
  if (view.countSubviews() == 0 || suspended) return;
  if (layoutFlags & kWordWrap) {
    flow(view);
    if (layoutFlags & kClip) overflow(view);
  } else if (layoutFlags & kEqualDivision) {
    divide(view);
  } else if (layoutFlags & kTable) {
    table(view);
  } else {
    stack(view);
  }
}

void UViewLayouter::divide(UView& view) {
  int32 n = view.countSubviews();
  URect inner(marginH, marginV, view.getWidth() - marginH, view.getHeight() - marginV);
  double extent = horizontal() ? inner.getWidth() : inner.getHeight();
  double cell = extent / n;
  int32 margin = horizontal() ? marginH : marginV;
  for (int32 i = 0; i < n; ++i) {
    URect r = inner;
    // Both edges are computed from the index instead of adding up rounded cells, so neighbours
    // share an edge and no rounding error builds up. An extent of 10 without margins in 4 cells
    // gives edges 0, 2, 5, 7, 10.
    int32 from = static_cast<int32>(margin + i * cell);
    int32 to = static_cast<int32>(margin + (i + 1) * cell);
    if (horizontal()) {
      r.left = from;
      r.right = to;
    } else {
      r.top = from;
      r.bottom = to;
    }
    view.getSubview(i)->setFrame(r, true);
  }
}

// Sets the items one after another at their own sizes, then sizes the view to them or, with kClip,
// hides what does not fit.
void UViewLayouter::stack(UView& view) {
  int32 p = horizontal() ? marginH : marginV;
  int32 maxR = 0, maxB = 0;
  for (int32 i = 0; i < view.countSubviews(); ++i) {
    UView* s = view.getSubview(i);
    URect r = s->getFrame();
    // An item with an empty frame takes neither room nor spacing.
    if (r.isEmpty()) continue;
    if (horizontal()) {
      r.moveTo(UPoint(p, marginV));
      p = cellSize < 0 ? spacingH + r.right : cellSize + spacingH + r.left;
    } else {
      r.moveTo(UPoint(marginH, p));
      // A negative cell size packs by the items' real extents, any other gives a fixed pitch. With
      // a margin of 2 and spacing of 3, an item 10 high ends at 12 and the next starts at 15; with
      // a cell size of 30 it starts at 35.
      p = cellSize < 0 ? spacingV + r.bottom : cellSize + spacingV + r.top;
    }
    maxR = std::max(maxR, r.right);
    maxB = std::max(maxB, r.bottom);
    s->setFrame(r, true);
  }
  // A second pass is needed because the largest edge is known only after all items are placed. A
  // row evens out the bottom edges, a column the right edges.
  if (layoutFlags & kEqualSize) {
    for (int32 i = 0; i < view.countSubviews(); ++i) {
      UView* s = view.getSubview(i);
      URect r = s->getFrame();
      (horizontal() ? r.bottom : r.right) = horizontal() ? maxB : maxR;
      s->setFrame(r, true);
    }
  }
  // A clipping view keeps its own size, so the automatic resize below is skipped.
  if (layoutFlags & kClip) {
    overflow(view);
    return;
  }
  URect f = view.getFrame();
  f.right = f.left + marginH + maxR;
  f.bottom = f.top + marginV + maxB;
  resizeTo(view, f, (layoutFlags & kNoAutoSize) != 0);
}

// Wraps the items into lines. Here kHorizontal means that the lines are columns filled downwards
// and added to the right; without it they are rows filled to the right and added below.
void UViewLayouter::flow(UView& view) {
  int32 x = marginH, y = marginV;
  int32 availW = view.getWidth() - 2 * marginH;
  int32 availH = view.getHeight() - 2 * marginV;
  int32 k = cellSize;
  // With no cell size given, the first item's extent across the flow sets the distance between all
  // lines, so larger items in a line do not widen it.
  if (k == -1) {
    const URect& first = view.getSubview(0)->getFrame();
    k = horizontal() ? first.getWidth() : first.getHeight();
  }
  for (int32 i = 0; i < view.countSubviews(); ++i) {
    UView* s = view.getSubview(i);
    URect r = s->getFrame();
    int32 w = r.getWidth(), h = r.getHeight();
    if (horizontal()) {
      // Column flow: down, then a new column to the right.
      if (y == marginV || y + h <= availH) {
        r.moveTo(UPoint(x, y));
        y += h + spacingV;
      } else {
        x += k + spacingH;
        r.moveTo(UPoint(x, marginV));
        y = marginV + h + spacingV;
      }
    } else if (x == marginH || x + w <= availW) {
      r.moveTo(UPoint(x, y));
      x += w + spacingH;
    } else {
      // With no margin, a width of 100 and spacing of 5, items 40 wide go to 0 and 45; the third
      // would end at 130, so it starts the next row.
      y += k + spacingV;
      r.moveTo(UPoint(marginH, y));
      x = marginH + w + spacingH;
    }
    s->setFrame(r, true);
  }
}

// Shows or hides items by whether their end lies within the margin on the far side. In a column
// 100 high with a margin of 5, an item ending at 95 stays and one ending at 96 is hidden.
void UViewLayouter::overflow(UView& view) {
  if (view.countSubviews() == 0 || suspended) return;
  int32 limit = horizontal() ? view.getWidth() - marginH : view.getHeight() - marginV;
  int32 firstStart = 0;
  for (int32 i = 0; i < view.countSubviews(); ++i) {
    UView* s = view.getSubview(i);
    const URect& f = s->getFrame();
    int32 start = horizontal() ? f.left : f.top;
    int32 end = cellSize >= 0 ? start + cellSize : (horizontal() ? f.right : f.bottom);
    if (i == 0) firstStart = start;
    // Items starting no later than the first one stay visible even when they are too long, unless
    // kClipFirst makes them subject to the limit as well.
    bool leading = start <= firstStart;
    if (leading && !(layoutFlags & kClipFirst)) {
      s->show();
    } else if (end > limit) {
      s->hide();
    } else if (!s->isAttached()) {
      s->show();
    }
  }
}

// Aligns items across the subviews that are row-columns, in two passes: the first finds the
// largest extent for each position, the second applies it. Rows with item widths 30, 50 and 40, 20
// both end up with 40, 50. Other subviews are passed over.
void UViewLayouter::table(UView& view) {
  std::vector<URowColumn*> rows;
  for (int32 i = 0; i < view.countSubviews(); ++i) {
    UView* s = view.getSubview(i);
    if (s->isTypeOf("URowColumn")) rows.push_back(static_cast<URowColumn*>(s));
  }
  std::vector<int32> extents;
  for (URowColumn* row : rows) {
    bool h = (row->layoutFlags & kHorizontal) != 0;
    for (int32 i = 0; i < row->countSubviews(); ++i) {
      const URect& f = row->getSubview(i)->getFrame();
      int32 e = h ? f.getWidth() : f.getHeight();
      // The index rises by one per item, so adding a single entry is enough to make the access
      // below valid.
      if (static_cast<int32>(extents.size()) <= i) extents.push_back(e);
      extents[static_cast<size_t>(i)] = std::max(extents[static_cast<size_t>(i)], e);
    }
  }
  for (URowColumn* row : rows) {
    bool h = (row->layoutFlags & kHorizontal) != 0;
    for (int32 i = 0; i < row->countSubviews(); ++i) {
      UView* item = row->getSubview(i);
      URect r = item->getFrame();
      if (h)
        r.right = r.left + extents[static_cast<size_t>(i)];
      else
        r.bottom = r.top + extents[static_cast<size_t>(i)];
      item->setFrame(r, true);
    }
  }
}

// Does only the work the change calls for. Equal division is always redone, a flow only when the
// length of its lines changed, and clipping only when the extent along the axis changed; a stack
// without kClip is left as it is.
void UViewLayouter::onResized(UView& view, const URect& oldBounds) {
  if (layoutFlags & kEqualDivision) {
    layout(view);
    return;
  }
  if (layoutFlags & kWordWrap) {
    bool changedH = oldBounds.getHeight() != view.getHeight();
    bool changedW = oldBounds.getWidth() != view.getWidth();
    if (horizontal() ? changedH : changedW) layout(view);
    return;
  }
  if (layoutFlags & kClip) {
    bool changedAlong = horizontal() ? oldBounds.getWidth() != view.getWidth()
                                     : oldBounds.getHeight() != view.getHeight();
    if (changedAlong) overflow(view);
  }
}

bool UViewLayouter::sizeToFit(UView& view, int32 widthMargin, int32 heightMargin) {
  if (!(layoutFlags & kWordWrap)) {
    // Without word wrap the view must really be a URowColumn, as the cast is unchecked. Its plain
    // fitting is used because calling sizeToFit would lead back here.
    URowColumn& rc = static_cast<URowColumn&>(view);
    return rc.sizeToFitView(widthMargin + marginH, heightMargin + marginV);
  }
  if (view.countSubviews() == 0 || suspended) return true;
  int32 maxR = 0, maxB = 0;
  for (int32 i = 0; i < view.countSubviews(); ++i) {
    UView* s = view.getSubview(i);
    // Items hidden by clipping are shown again, since the view is about to be made large enough
    // for them.
    s->show();
    maxR = std::max(maxR, s->getFrame().right);
    maxB = std::max(maxB, s->getFrame().bottom);
  }
  URect f = view.getFrame();
  // Only the side across the lines is fitted; the other one determined where the lines broke and
  // is kept.
  if (horizontal())
    f.right = f.left + marginH + maxR;
  else
    f.bottom = f.top + marginV + maxB;
  resizeTo(view, f, true);
  return true;
}

// ---- URowColumn ----

bool URowColumn::addView(UView* view) {
  if (!UView::addView(view)) return false;
  layout();
  return true;
}

bool URowColumn::removeView(UView* view) {
  if (!UView::removeView(view)) return false;
  layout();
  return true;
}

void URowColumn::onResized(const URect& oldBounds) {
  UView::onResized(oldBounds);
  UViewLayouter::onResized(*this, oldBounds);
}

// A subview that changes its size moves its siblings, so everything is placed again and the
// requested position may not last.
bool URowColumn::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  bool result = UView::setSubviewFrame(subview, frame, invalidate);
  layout();
  return result;
}

bool URowColumn::sizeToFit(int32 rightMargin, int32 bottomMargin) {
  return UViewLayouter::sizeToFit(*this, rightMargin, bottomMargin);
}

bool URowColumn::onAttached(UView* parent) {
  layout();
  return UView::onAttached(parent);
}

// One distance serves both as the outer margin and as the gap between items; setLayout sets them
// apart.
void URowColumn::setSpacing(int32 h, int32 v) {
  marginH = spacingH = h;
  marginV = spacingV = v;
  layout();
}

void URowColumn::setLayout(int32 mH, int32 mV, int32 sH, int32 sV) {
  marginH = mH;
  marginV = mV;
  spacingH = sH;
  spacingV = sV;
  layout();
}

bool URowColumn::insertViewBefore(UView* view, UView* before) {
  // While the counter is above 0 the layout inside addView returns at once, so the view is placed
  // only once, at its final position. addView is virtual, so a rack still lists an expand view
  // inserted this way.
  ++suspended;
  bool added = addView(view);
  --suspended;
  if (!added) return false;
  if (before) {
    int32 i = indexOfSubview(before);
    // If "before" is null or no subview of this view, the new view stays where addView put it.
    if (i >= 0) moveSubviewTo(view, i);
  }
  layout();
  return true;
}

bool URowColumn::insertViewAt(UView* view, int32 index) {
  ++suspended;
  bool added = addView(view);
  --suspended;
  if (!added) return false;
  // The count already includes the new view: with 3 views before, index 3 needs no move and index
  // 2 does.
  if (index + 1 < countSubviews()) moveSubviewTo(view, index);
  layout();
  return true;
}

// ---- URackView ----

URackView::~URackView() {
  // Gives back the references the list took in addView, which are separate from those of the
  // subview list.
  for (UExpandView* v : expandViews_) v->dropReference();
}

int32 URackView::handleMessage(FMessage& message) {
  return message.isMessage("UExpandViewAware") ? 1 : 0;
}

bool URackView::addView(UView* view) {
  if (!URowColumn::addView(view)) return false;
  if (view->isA("UExpandView")) {
    UExpandView* e = static_cast<UExpandView*>(view);
    // A view already listed is not entered again, so it keeps one index and one reference. Indices
    // follow the order of adding, not the position in the rack.
    if (std::find(expandViews_.begin(), expandViews_.end(), e) == expandViews_.end()) {
      e->addReference();
      expandViews_.push_back(e);
    }
  }
  return true;
}

int32 URackView::getExpandedIndex() const {
  for (size_t i = 0; i < expandViews_.size(); ++i) {
    if (expandViews_[i]->isExpanded()) return static_cast<int32>(i);
  }
  return -1;
}

// An index outside the list, such as -1, collapses everything and expands nothing.
void URackView::expandAlone(int32 index) {
  // Collapse first, so that the rack never holds two expansions at once.
  for (size_t i = 0; i < expandViews_.size(); ++i) {
    if (static_cast<int32>(i) != index) expandViews_[i]->setExpanded(false);
  }
  if (index >= 0 && index < countExpandViews())
    expandViews_[static_cast<size_t>(index)]->setExpanded(true);
}

void URackView::setExpandedView(UExpandView* view, bool expanded) {
  if (!view) return;
  if (!expanded) {
    view->setExpanded(false);
    return;
  }
  auto it = std::find(expandViews_.begin(), expandViews_.end(), view);
  if (it == expandViews_.end()) {
    // A view the rack does not list is still expanded by itself, after all listed ones have been
    // collapsed.
    expandAlone(-1);
    view->setExpanded(true);
  } else {
    expandAlone(static_cast<int32>(it - expandViews_.begin()));
  }
}

void URackView::setAllExpanded(bool expanded) {
  for (UExpandView* v : expandViews_) v->setExpanded(expanded);
}

void URackView::expandNext() {
  int32 n = countExpandViews();
  if (n == 0) return;
  int32 i = getExpandedIndex();
  // Wraps round: with 3 views, 2 is followed by 0. With nothing expanded it starts at the first.
  expandAlone(i < 0 ? 0 : (i + 1) % n);
}

void URackView::expandPrevious() {
  int32 n = countExpandViews();
  if (n == 0) return;
  int32 i = getExpandedIndex();
  // Adding n keeps the sum from going negative: with 3 views, 0 leads to (0 + 3 - 1) % 3 = 2. With
  // nothing expanded it starts at the last.
  expandAlone(i < 0 ? n - 1 : (i + n - 1) % n);
}

void URackView::expandFirst() { expandAlone(0); }

UExpandView* URackView::findExpandView(const char* name) const {
  if (!name) return nullptr;
  for (UExpandView* v : expandViews_) {
    if (v->getName() == name) return v;
  }
  return nullptr;
}

// The result tells whether the name was found, not whether the state changed. Without "exclusive"
// the other views keep their states.
bool URackView::setExpandedByName(const char* name, bool expanded, bool exclusive) {
  UExpandView* v = findExpandView(name);
  if (!v) return false;
  if (exclusive)
    setExpandedView(v, expanded);
  else
    v->setExpanded(expanded);
  return true;
}

bool URackView::isExpandedByName(const char* name) const {
  UExpandView* v = findExpandView(name);
  return v && v->isExpanded();
}

void URackView::restoreExpandedStates(FAttributes& attributes) {
  for (UExpandView* v : expandViews_) {
    int64 value = 0;
    // A view without a stored value is collapsed, not left as it was. Names are the keys, so they
    // must match those used by storeExpandedStates.
    bool found = attributes.getInt64(v->getName().text(), value);
    v->setExpanded(found && value > 0);
  }
}

// Bit i belongs to the i-th view added. Several views may be expanded at once, as this does not go
// through expandAlone.
void URackView::expandByBits(const CmBitSet& bits) {
  for (size_t i = 0; i < expandViews_.size(); ++i)
    expandViews_[i]->setExpanded(bits.test(static_cast<int32>(i)));
}

void URackView::storeExpandedStates(FAttributes& attributes) const {
  for (UExpandView* v : expandViews_)
    attributes.setInt(v->getName().text(), v->isExpanded() ? 1 : 0);
}

// ---- USlotsView ----

USlotsView::USlotsView(const URect& frame, int32 kind, USlotProvider* provider)
    : URowColumn(frame, kVertical), kind_(kind), provider_(provider) {
  if (!provider_) return;
  int32 n = provider_->countSlots(kind_);
  bool metFilled = false;
  // Goes backwards so that the empty slots at the end can be skipped until a filled one appears.
  // With 8 slots and 0 to 2 filled, slots 7 to 4 get no view and 3 is the spare one. If all are
  // empty, only slot 0 gets a view.
  for (int32 i = n - 1; i >= 0; --i) {
    bool empty = provider_->isSlotEmpty(kind_, i);
    if (!metFilled && empty && i != 0) continue;
    if (!metFilled && !empty) {
      metFilled = true;
      // One empty slot follows the last filled one.
      if (i + 1 < n) {
        if (UView* next = provider_->makeSlotView(kind_, i + 1)) addView(next);
      }
    }
    if (UView* v = provider_->makeSlotView(kind_, i)) {
      addView(v);
      // Each lower slot goes to the front, so that a subview's position equals its slot index,
      // which updateSlot relies on. The layout inside addView ran before the move, hence the extra
      // one.
      if (countSubviews() > 1) moveSubviewTo(v, 0);
      layout();
    }
  }
}

int32 USlotsView::handleMessage(FMessage& message) {
  if (!message.isMessage("Update Slot")) return 0;
  // The message counts as handled even when updateSlot rejects the index.
  updateSlot(static_cast<int32>(message.getInt("Index")));
  return 1;
}

bool USlotsView::updateSlot(int32 index) {
  if (!provider_) return false;
  int32 n = provider_->countSlots(kind_);
  if (index < 0 || index >= n) return false;
  if (provider_->isSlotEmpty(kind_, index)) {
    // Trailing empty slots go until one empty slot follows the last filled one.
    while (countSubviews() > 1) {
      int32 last = countSubviews() - 1;
      if (!provider_->isSlotEmpty(kind_, last - 1)) break;
      UView* v = getLastSubview();
      // The removed view's reference comes back to this code and has to be dropped here.
      if (removeView(v)) v->dropReference();
    }
  } else if (index >= countSubviews() - 1) {
    // Fills up to the slot after the newly filled one, within the slot count. With views for slots
    // 0 to 2, filling slot 2 adds a view for slot 3 if there is one.
    for (int32 i = countSubviews(); i <= index + 1 && i < n; ++i) {
      if (UView* v = provider_->makeSlotView(kind_, i)) addView(v);
    }
  }
  if (UView* parent = getParent()) {
    URect f = parent->getFrame();
    // The parent takes over this view's size but keeps its own top left corner. Going through its
    // parent in turn lets that one adjust as well.
    URect want(f.left, f.top, f.left + frame_.getWidth(), f.top + frame_.getHeight());
    if (want != f) {
      if (UView* grand = parent->getParent())
        grand->setSubviewFrame(parent, want, true);
      else
        parent->setFrame(want, true);
    }
  }
  return true;
}
