/*
 * Divides two groups of panes with a bar that can be dragged. The constructor fits the bar into
 * the gap between two panes, and every later move goes through moveBy(), which stretches one side,
 * shrinks the other and shifts the followers by the same distance. Dragging and resizing only work
 * out that distance, within the minimum sizes of both sides. The pane lists hold a reference for
 * each entry. Horizontal bars with kMultiple also move the horizontal bars above them, guarded by
 * a flag shared by all bars.
 */
#include "USeparatorView.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "IViewServices.h"
#include "UCursor.h"
#include "UDrawPort.h"
#include "USprite.h"
#include "UScheme.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newSeparator() { return new (std::nothrow) USeparatorView; }

// Keeps a linked bar from moving its own linked bars.
bool gMovingLinked = false;

void retainAll(std::vector<UView*>& list) {
  for (UView* v : list) v->addReference();
}
// Clearing the list with the references keeps them from being dropped twice.
void releaseAll(std::vector<UView*>& list) {
  for (UView* v : list) v->dropReference();
  list.clear();
}

// A pane's frame in window coordinates.
URect windowFrame(const UView* view) {
  URect r = view->getFrame();
  if (UView* parent = view->getParent()) parent->localToWindow(r);
  return r;
}
} // namespace

CM_DEFINE_CLASS(USeparatorView, UView, newSeparator, 0)

USeparatorView::USeparatorView() { setFlag(kStorable, true); }

USeparatorView::USeparatorView(UView* a, UView* b, uint32 style, CmObject* image)
    : style_(style), image_(image) {
  if (image_) image_->addReference();
  setFlag(kStorable, true);
  setFlag40(true);
  if (a) {
    a->addReference();
    firstPanes_.push_back(a);
  }
  if (b) {
    b->addReference();
    secondPanes_.push_back(b);
  }
  // With only one pane there is no gap to fit into, so the pane is just recorded and no frame or
  // attachment is set.
  if (!a || !b) return;
  // In these two modes one of the minimum fields holds a pane's starting width instead, which
  // getDragLimits() uses as the length of the bar's travel. That is why setMinimumBefore() and
  // setMinimumAfter() leave that field alone.
  if (style_ & kTopLeftMax)
    minSecond_ = a->getWidth();
  else if (style_ & kBottomRightMax)
    minFirst_ = b->getWidth();
  int32 t = (style_ & kSimple) ? kSimpleThickness : kThickness;
  int32 h = t / 2;
  // The bar and the pane that shares its attachment are b with kAttachTopLeft and a without it.
  // The other pane gets 0xF00 below.
  if (isHorizontal()) {
    ((style_ & kAttachTopLeft) ? b : a)->setAttachment((style_ & kAttachTopLeft) ? 0xD00 : 0x700);
    setAttachment((style_ & kAttachTopLeft) ? 0xD00 : 0x700);
  } else {
    ((style_ & kAttachTopLeft) ? b : a)->setAttachment((style_ & kAttachTopLeft) ? 0xE00 : 0xB00);
    setAttachment((style_ & kAttachTopLeft) ? 0xE00 : 0xB00);
  }
  ((style_ & kAttachTopLeft) ? a : b)->setAttachment(0xF00);

  URect fa = a->getFrame(), fb = b->getFrame();
  // These refer into the local copies fa and fb, so changing them prepares the new pane frames,
  // which are set at the end.
  int32& aFar = isHorizontal() ? fa.bottom : fa.right;
  int32& bNear = isHorizontal() ? fb.top : fb.left;
  int32 g = bNear - aFar;
  int32 imageExtent = -1;
  if (image_ && image_->isTypeOf("UBitmap")) {
    URect ib = static_cast<UBitmap*>(image_)->getBounds();
    imageExtent = isHorizontal() ? ib.getHeight() : ib.getWidth();
  }
  // A bitmap fixes the width of the gap. With a gap of 4 and an image of 9, the missing 5 are
  // split as 2 from the first pane and 3 from the second, unless one side must keep its size.
  if (imageExtent >= 0 && imageExtent != g) {
    int32 d = imageExtent - g;
    if (style_ & kKeepTopLeft) {
      bNear += d;
    } else if (style_ & kKeepBottomRight) {
      aFar -= d;
    } else {
      aFar -= d / 2;
      bNear += d - d / 2;
    }
  } else {
    // Overlapping panes are first pulled apart until they meet: an overlap of 10 moves each edge
    // by 5, or one edge by 10 when the other side is kept.
    if (g < 0) {
      if (style_ & kKeepTopLeft) {
        bNear -= g;
      } else if (style_ & kKeepBottomRight) {
        aFar += g;
      } else {
        aFar += g / 2;
        bNear -= g / 2;
      }
      g = 0;
    }
    if (g < t) {
      if (style_ & kKeepTopLeft) {
        bNear += t;
      } else if (style_ & kKeepBottomRight) {
        aFar -= t;
      } else {
        int32 m = bNear - g / 2;
        aFar = m - h;
        bNear = m + h;
      }
    }
  }
  // Across its direction of travel the bar covers only the stretch both panes share.
  if (isHorizontal())
    frame_ = URect(std::max(fa.left, fb.left), aFar, std::min(fa.right, fb.right), bNear);
  else
    frame_ = URect(aFar, std::max(fa.top, fb.top), bNear, std::min(fa.bottom, fb.bottom));
  // A pane that must keep its size has had no change made to its frame, so it is not set again.
  if (!(style_ & kKeepTopLeft)) a->setFrame(fa, true);
  if (!(style_ & kKeepBottomRight)) b->setFrame(fb, true);
}

// The lists copy pointers only, so the copy shares the panes and takes its own references to them.
// It is not part of any drag, so the dragging bit is left out.
USeparatorView::USeparatorView(const USeparatorView& other)
    : UView(other),
      firstPanes_(other.firstPanes_),
      secondPanes_(other.secondPanes_),
      followers_(other.followers_),
      style_(other.style_ & ~kDragging),
      minFirst_(other.minFirst_),
      minSecond_(other.minSecond_),
      image_(other.image_) {
  retainAll(firstPanes_);
  retainAll(secondPanes_);
  retainAll(followers_);
  if (image_) image_->addReference();
}

USeparatorView::~USeparatorView() {
  releaseAll(firstPanes_);
  releaseAll(secondPanes_);
  releaseAll(followers_);
  if (image_) image_->dropReference();
}

void USeparatorView::setMinimumBefore(int32 m) {
  if (!(style_ & kBottomRightMax)) minFirst_ = m;
}

void USeparatorView::setMinimumAfter(int32 m) {
  if (!(style_ & kTopLeftMax)) minSecond_ = m;
}

// Alignment gives the new pane the same edge at the bar as the side's first pane, so that both
// move evenly from then on. On an empty side there is nothing to align to.
void USeparatorView::addPane(std::vector<UView*>& side, UView* view, bool align, bool first) {
  if (!view) return;
  if (align && !side.empty()) {
    // The far edge of a first-side pane, the near edge of a second-side pane.
    URect r = view->getFrame();
    const URect& f = side.front()->getFrame();
    if (first)
      (isHorizontal() ? r.bottom : r.right) = trail(f);
    else
      (isHorizontal() ? r.top : r.left) = lead(f);
    view->setFrame(r, true);
  }
  view->addReference();
  side.push_back(view);
}

void USeparatorView::addFirstPane(UView* view, bool align) {
  addPane(firstPanes_, view, align, true);
}

void USeparatorView::addSecondPane(UView* view, bool align) {
  addPane(secondPanes_, view, align, false);
}

void USeparatorView::addFollower(UView* view) {
  if (!view) return;
  view->addReference();
  followers_.push_back(view);
}

// Takes away the first entry found, looking through first panes, second panes and then followers,
// and drops the reference taken when it was added.
bool USeparatorView::removePane(UView* view) {
  for (std::vector<UView*>* list : {&firstPanes_, &secondPanes_, &followers_}) {
    auto it = std::find(list->begin(), list->end(), view);
    if (it != list->end()) {
      list->erase(it);
      view->dropReference();
      return true;
    }
  }
  return false;
}

bool USeparatorView::containsPane(const UView* view) const {
  for (const std::vector<UView*>* list : {&firstPanes_, &secondPanes_, &followers_}) {
    if (std::find(list->begin(), list->end(), view) != list->end()) return true;
  }
  return false;
}

// Moves the two edges separately: 0 and s stretch a first pane, s and 0 shrink a second one, s and
// s shift a view whole. Going through the parent lets it react to the new frame, as a scroll
// client does by updating its ranges.
void USeparatorView::moveView(UView* view, int32 leadBy, int32 trailBy, bool invalidate) {
  URect r = view->getFrame();
  if (isHorizontal()) {
    r.top += leadBy;
    r.bottom += trailBy;
  } else {
    r.left += leadBy;
    r.right += trailBy;
  }
  if (r == view->getFrame()) return;
  if (UView* parent = view->getParent())
    parent->setSubviewFrame(view, r, invalidate);
  else
    view->setFrame(r, invalidate);
}

// Gives the horizontal bars above this one, sorted from the top down, so front() is the topmost. A
// vertical bar or one without a parent gets an empty list.
std::vector<USeparatorView*> USeparatorView::linkedBars() const {
  std::vector<USeparatorView*> bars;
  if (!parent_ || !isHorizontal()) return bars;
  std::vector<UView*> all;
  parent_->collectViews("USeparatorView", all, false);
  for (UView* v : all) {
    auto* bar = static_cast<USeparatorView*>(v);
    if (bar != this && bar->isHorizontal() && bar->frame_.top < frame_.top) bars.push_back(bar);
  }
  std::sort(bars.begin(), bars.end(), [](const USeparatorView* x, const USeparatorView* y) {
    return x->frame_.top < y->frame_.top;
  });
  return bars;
}

void USeparatorView::moveBy(int32 s, bool invalidate) {
  if (s == 0) return;
  UWindow* window = getWindow();
  // Without a window this counts as already suspended, so the end of the method neither resumes
  // nor paints. The same makes nested calls for linked bars leave the painting to the outermost
  // one.
  bool wasSuspended = window ? window->setDrawingSuspended(true) : true;
  // Each linked bar would otherwise move the bars above it once more.
  bool linked = (style_ & kMultiple) && !gMovingLinked;
  std::vector<USeparatorView*> bars;
  if (linked) bars = linkedBars();
  auto moveLinked = [&](bool topmostFirst) {
    gMovingLinked = true;
    if (topmostFirst) {
      for (USeparatorView* bar : bars) bar->moveBy(s, invalidate);
    } else {
      for (auto it = bars.rbegin(); it != bars.rend(); ++it) (*it)->moveBy(s, invalidate);
    }
    gMovingLinked = false;
  };
  // Going up, the topmost bar moves first and makes room for the next; going down, this bar's
  // panes move first and the others follow from the bottom up. Bars at 100, 200 and 300 moved by
  // -10 end at 90, 190 and 290.
  if (linked && s < 0) moveLinked(true);
  // The lists are copied: a pane's layout may change them.
  std::vector<UView*> first = firstPanes_, second = secondPanes_, follow = followers_;
  // The extra references keep a pane alive if it leaves the bar's lists during the loops.
  retainAll(first);
  retainAll(second);
  retainAll(follow);
  for (UView* v : first) moveView(v, 0, s, invalidate);
  for (UView* v : second) moveView(v, s, 0, invalidate);
  for (UView* v : follow) moveView(v, s, s, invalidate);
  releaseAll(first);
  releaseAll(second);
  releaseAll(follow);
  if (linked && s > 0) moveLinked(false);
  moveView(this, s, s, invalidate);
  if (window && !wasSuspended) {
    // Flushed while drawing is still suspended, so whatever the dependents change is covered by
    // the single paint that follows.
    if (gDependencies) gDependencies->flushDeferred(nullptr);
    window->setDrawingSuspended(false);
    window->paint();
  }
}

// Both limits are in window coordinates, like the mouse position in the drag loop. A first pane
// starting at 0 with a minimum of 50 gives a low limit of 50.
void USeparatorView::getDragLimits(int32& low, int32& high) {
  UView* a = getFirstPane(0);
  UView* b = getSecondPane(0);
  low = a ? lead(windowFrame(a)) + minFirst_ : 0;
  high = b ? trail(windowFrame(b)) - minSecond_ : 0;
  if ((style_ & kMultiple) && a) {
    std::vector<USeparatorView*> bars = linkedBars();
    if (!bars.empty() && bars.front()->getFirstPane(0)) {
      USeparatorView* top = bars.front();
      int32 topRoom = extent(top->getFirstPane(0)->getFrame()) - top->minFirst_;
      int32 ownRoom = extent(a->getFrame()) - minFirst_;
      // Linked bars move as a stack, so going up shrinks the topmost pane and not this bar's own.
      // If that pane has 40 to spare and this one ends at 300, the low limit is 260.
      if (topRoom != ownRoom) low = trail(windowFrame(a)) - topRoom;
    }
  }
  if (style_ & kTopLeftMax)
    high = low + minSecond_;
  else if (style_ & kBottomRightMax)
    low = high - minFirst_;
}

namespace {
// The outline of a bar being dragged: filled with standard colour 9.
void drawOutline(UDrawDevice& port, USprite& sprite) {
  port.setBrushColor(9);
  port.fillRect(sprite.getRect());
}
} // namespace

bool USeparatorView::onMouseDown(const UPoint& p) {
  UWindow* window = getWindow();
  if (!window) return false;
  FMessage begin("Begin Manipulation");
  window->handleMessage(begin);
  // While this bit is set, onResized() makes no corrections and onMouseLeave() keeps the cursor.
  style_ |= kDragging;
  bool live = (style_ & kLiveUpdate) != 0;
  // The distance between the mouse and the bar's edge at the start. Subtracting it later keeps the
  // bar from jumping to the mouse.
  int32 grabOffset = isHorizontal() ? p.v : p.h;
  int32 low, high;
  getDragLimits(low, high);
  UPoint origin;
  localToWindow(origin);
  int32 previous = isHorizontal() ? origin.v : origin.h;
  int32 total = 0;
  IViewServices& controller = IViewServices::get();
  // Without live updates an outline of the bar (a sprite filled with colour 9, drawn
  // through a port of the window for each step) follows the mouse, and the panes move once
  // on release.
  USprite* outline = nullptr;
  URect bar = getSizeRect();
  localToWindow(bar);
  if (!live) {
    // If the sprite cannot be made, the drag goes on without an outline and the panes still move
    // on release.
    outline = new (std::nothrow) USprite(bar, 0, &drawOutline, bar.getTopLeft(), nullptr);
    if (outline) {
      UDrawPort port(window);
      outline->show(port, bar);
    }
  }
  while (controller.getMouseButtons() != 0 && controller.dispatchPendingPaint()) {
    UPoint m = getMouseLocation();
    localToWindow(m);
    int32 pos = (isHorizontal() ? m.v : m.h) - grabOffset;
    // If the panes are too small for both minimums and low exceeds high, low wins.
    pos = std::max(low, std::min(pos, high));
    int32 d = pos - previous;
    if (d == 0) continue;
    previous = pos;
    if (live) {
      moveBy(d, true);
    } else {
      total += d;
      if (outline) {
        // Placed from the starting corner plus the whole distance, so steps cannot add up to an
        // error.
        UPoint at = bar.getTopLeft();
        if (isHorizontal())
          at.v += total;
        else
          at.h += total;
        UDrawPort port(window);
        outline->moveTo(port, at);
      }
    }
  }
  if (outline) {
    {
      UDrawPort port(window);
      outline->hide(port);
    }
    outline->dropReference();
  }
  // Done before the dragging bit is cleared, so this move too is free of corrections from
  // onResized().
  if (!live && total != 0) moveBy(total, true);
  style_ &= ~kDragging;
  FMessage end("End Manipulation");
  window->handleMessage(end);
  return true;
}

bool USeparatorView::onMouseEnter(const UPoint&) {
  // The resize cursor of the bar's direction: standard cursor 8 across a vertical bar, 9
  // across a horizontal one.
  if (UCursor* cursor = UCursor::getStandard(isHorizontal() ? 9 : 8))
    IViewServices::get().setCursor(cursor, this);
  return true;
}

bool USeparatorView::onMouseLeave(const UPoint&) {
  // A drag keeps the resize cursor while the mouse runs ahead of the bar.
  if (!(style_ & kDragging)) IViewServices::get().setCursor(nullptr, nullptr);
  return true;
}

void USeparatorView::onResized(const URect& oldBounds) {
  UView::onResized(oldBounds);
  if (style_ & kDragging) return;
  UView* a = getFirstPane(0);
  UView* b = getSecondPane(0);
  // Restores a minimum that the new size has broken. With minimums of 100 and 80 and panes of 70
  // and 200, the bar moves by 30 and leaves 170. With a second pane of only 100 the move would
  // leave 70, so it is given up.
  if (a && b) {
    int32 sizeA = extent(a->getFrame()), sizeB = extent(b->getFrame());
    int32 move = 0;
    if (sizeA < minFirst_) {
      move = minFirst_ - sizeA;
      if (sizeB - move < minSecond_) move = 0;
    } else if (style_ & kMultiple) {
      std::vector<USeparatorView*> bars = linkedBars();
      if (!bars.empty() && bars.front()->getFirstPane(0)) {
        USeparatorView* top = bars.front();
        int32 sizeTop = extent(top->getFirstPane(0)->getFrame());
        if (sizeTop < top->minFirst_) {
          move = top->minFirst_ - sizeTop;
          if (sizeB - move < minSecond_) move = 0;
        }
      }
    }
    if (move == 0 && sizeB < minSecond_) {
      move = sizeB - minSecond_;
      // Moving towards the first side shrinks the first pane.
      if (sizeA + move < minFirst_) move = 0;
    }
    if (move != 0) moveBy(move, true);
  }
  // A simple bar draws nothing, so a new size needs no repaint of it.
  if (bounds_ != oldBounds && !(style_ & kSimple)) invalidate();
}

bool USeparatorView::drawSubviews(const URect&) {
  if (style_ & kSimple) return true;
  UDrawPort port(this);
  URect r = getSizeRect();
  if (image_ && image_->isTypeOf("UBitmap"))
    port.drawImage(image_, static_cast<UBitmap*>(image_)->getBounds(), r, 4);
  else
    getScheme()->drawSeparator(port, r, !isHorizontal());
  return true;
}

// Frames are stored in list order under one name for each side, so panes must be added in the same
// order before loading. Followers are not stored.
bool USeparatorView::storeAttributes(FAttributes& attributes) const {
  attributes.saveObject("Separator", frame_);
  for (UView* v : firstPanes_) attributes.appendObject("TopLeft", v->getFrame());
  for (UView* v : secondPanes_) attributes.appendObject("BottomRight", v->getFrame());
  return true;
}

bool USeparatorView::loadAttributes(FAttributes& attributes) {
  URect r;
  // Without a stored bar nothing has been changed yet, and the result is false.
  if (!attributes.loadObject("Separator", r)) return false;
  setFrame(r, true);
  auto load = [&](std::vector<UView*>& panes, const char* name) {
    for (UView* v : panes) {
      URect loaded;
      // When fewer frames were stored than there are panes, the remaining panes keep their present
      // frames.
      if (!attributes.takeObject(name, loaded)) break;
      URect f = v->getFrame();
      // Only the edges along the bar's travel are restored; across it the pane keeps its present
      // size.
      if (isHorizontal()) {
        f.top = loaded.top;
        f.bottom = loaded.bottom;
      } else {
        f.left = loaded.left;
        f.right = loaded.right;
      }
      if (UView* parent = v->getParent())
        parent->setSubviewFrame(v, f, true);
      else
        v->setFrame(f, true);
    }
  };
  load(firstPanes_, "TopLeft");
  load(secondPanes_, "BottomRight");
  return true;
}
