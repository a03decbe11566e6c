/*
 * Keeps a tree of views working: references and parent links, painting, mouse input, layout,
 * coordinate changes and searches. Painting and attach notices run down the subview lists, while
 * questions about the window, scheme, device or attachment climb parent_ until an ancestor has the
 * answer. addView and removeView keep the list, parent_ and the reference count in step, so other
 * code that edits the list has to do the same. A new frame goes through setFrame, which refits the
 * bounds and calls onResized, and that lays out the subviews through setFrame again. Clicks go
 * from the last subview to the first, the reverse of painting order, and may move the focus before
 * they are delivered.
 */
#include "UView.h"
#include "IFocusNavigator.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FDependencies.h"
#include "UIEventCollection.h"
#include "UControl.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UToolTip.h"
#include "UTransform2D.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

// Container views that order their focus answer it; none of the framework's own does.
const FUID IID_IFocusNavigator(0xA9D4A813, 0x05094B36, 0x99B1F571, 0xE4E8769A);

namespace {
// The nothrow form gives null when there is no memory for the object, so whoever asks for one has
// to test the result.
CmObject* newView() { return new (std::nothrow) UView; }
CmObject* newSubView() { return new (std::nothrow) USubView; }

} // namespace

CM_DEFINE_CLASS(UView, CmObject, newView, 0)
CM_DEFINE_CLASS(USubView, CmObject, newSubView, 0)

UView::UView() = default;

UView::UView(const URect& frame, const char* title)
    : bounds_(frame.getWidth(), frame.getHeight()), frame_(frame), title_(title ? title : "") {}

// The copy has no parent, no subviews and no draw device. It does take the flags, so a hidden or
// disabled view gives a hidden or disabled copy.
UView::UView(const UView& other)
    : CmObject(other),
      flags_(other.flags_),
      bounds_(other.bounds_),
      frame_(other.frame_),
      title_(other.title_),
      tooltip_(other.tooltip_) {}

// By the time this runs the derived parts are gone, so virtual calls made from here reach UView's
// own versions.
UView::~UView() {
  if (subviews_) {
    // The list is moved out first, so code called while the subviews go finds this view without
    // any and cannot walk a half-emptied list.
    std::vector<UView*> list;
    list.swap(*subviews_);
    delete subviews_;
    subviews_ = nullptr;
    for (UView* v : list) {
      // A subview that someone else still references lives on, so its link to this view has to go
      // before the references do.
      v->parent_ = nullptr;
      // Two drops match addView: one for the list's reference and one for the reference adopted
      // from the caller.
      v->dropReference();
      v->dropReference();
    }
  }
  if (drawDevice_) drawDevice_->dropReference();
  drawDevice_ = nullptr;
  IViewServices::get().forgetView(this);
  UToolTipCollection::get().forgetView(this);
  UIEventCollection::forgetView(this);
  // Dependents hear of the end while the UView fields still exist; their links are removed only
  // afterwards.
  changed(kDestroyed);
  // No dependency pair is left naming a freed view.
  if (gDependencies) gDependencies->removeDependent(this, nullptr);
}

CmObject* UView::clone() const { return new (std::nothrow) UView(*this); }

// ---- Drawing ----

bool UView::drawSubviews(const URect& update) {
  if (!subviews_) return false;
  // The port restores the device's clip and styles after the subviews.
  UDrawPort port(this);
  // The size is read again on each turn because a subview's drawing may change the list.
  for (size_t i = 0; i < subviews_->size(); ++i) {
    UView* s = (*subviews_)[i];
    if (!s->isVisible()) continue;
    URect r = update;
    if (!r.intersect(s->frame_)) continue;
    // The clipped rectangle becomes relative to the subview's frame. An update of 0,0,100,100 and
    // a frame of 20,30,60,80 clip to the frame itself, and the subview receives 0,0,40,50.
    r.offset(-s->frame_.left, -s->frame_.top);
    s->drawWithSubviews(r);
  }
  return true;
}

bool UView::draw(const URect&) { return true; }

// Repaints only when the look really changes, so repeated calls cost nothing; the result is true
// either way.
bool UView::setActiveState(bool active) {
  bool old = (flags_ & kActiveLook) != 0;
  setFlag(kActiveLook, active);
  if (old != active) invalidate();
  return true;
}

bool UView::setHilite(bool hilite) {
  bool old = (flags_ & kHilite) != 0;
  setFlag(kHilite, hilite);
  // Goes through the parent with the whole frame, so a border outside the bounds is repainted as
  // well.
  if (old != hilite) invalidateFrame();
  return true;
}

bool UView::onActivate(bool activate) {
  if (!subviews_ || !isEnabled()) return false;
  for (int32 i = countSubviews() - 1; i >= 0; --i) {
    // The null test matters because an earlier onActivate may have removed subviews, leaving this
    // index past the end.
    if (UView* s = getSubview(i)) s->onActivate(activate);
  }
  return true;
}

// Takes local coordinates. The rectangle is cut to the part the ancestors let through and then
// moved by the view's offset in the window. False means there is no window to tell.
bool UView::invalidateRect(const URect& r) {
  UWindow* window = getWindow();
  if (!window) return false;
  URect visible;
  getVisibleRect(visible);
  URect r2 = r;
  r2.intersect(visible);
  UPoint offset;
  getOffsetInWindow(offset);
  UTransform2D(offset).transformRect(r2);
  return window->invalidateRect(r2);
}

bool UView::validateRect(const URect& r) {
  UWindow* window = getWindow();
  if (!window) return false;
  URect r2 = r;
  UPoint offset;
  getOffsetInWindow(offset);
  UTransform2D(offset).transformRect(r2);
  return window->validateRect(r2);
}

// A detached view has nothing on screen and counts as done. While drawing is suspended the area is
// only invalidated. Otherwise it is erased and the subviews are drawn; this view's own draw is not
// called.
bool UView::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  {
    // The inner block closes this port before drawSubviews opens its own on the same view.
    UDrawPort port(this);
    port.eraseRect(r);
  }
  drawSubviews(r);
  return true;
}

// A view without a parent counts as suspended, so a class at the root of a tree has to override
// this for direct drawing to happen.
bool UView::isDrawingSuspended() const { return parent_ ? parent_->isDrawingSuspended() : true; }

// True only if this view and its ancestors are visible up to one whose class answers for itself. A
// plain view without a parent is detached, even when its visible flag is set.
bool UView::isAttached() const { return isVisible() && parent_ && parent_->isAttached(); }

bool UView::show() {
  if (isVisible()) return true;
  // The flag has to be set before onAttached, which passes the notice on only to subviews whose
  // isAttached, climbing through this view, is already true.
  setFlag(kVisible, true);
  if (hasWindow()) onAttached(parent_);
  invalidateFrame();
  return true;
}

bool UView::hide() {
  UToolTipCollection::get().forgetView(this);
  if (!isVisible()) return true;
  // The mirror of show: the notice goes out while the view still counts as visible, otherwise the
  // subviews would look detached already and hear nothing.
  if (hasWindow()) onDetached(parent_);
  setFlag(kVisible, false);
  invalidateFrame();
  return true;
}

UScheme* UView::getScheme() const { return parent_ ? parent_->getScheme() : UScheme::getCurrent(); }

const UBrush& UView::getBackgroundBrush() const {
  return parent_ ? parent_->getBackgroundBrush() : getScheme()->getBrush(UScheme::kWindowBack);
}

// ---- Input ----

bool UView::onMouseDown(const UPoint& p) {
  if (!subviews_ || !isEnabled()) return false;
  IViewServices& controller = IViewServices::get();
  bool result = false;
  for (int32 i = countSubviews() - 1; i >= 0; --i) {
    UView* s = getSubview(i);
    if (!s || !s->isAttached() || !s->isEnabled() || !s->frame_.pointInside(p)) continue;
    UPoint p2 = p;
    s->parentToLocal(p2);
    UView* focus = controller.getFocusView();
    // Only a left click moves the focus, and it does so before the click is delivered, so the
    // handler already sees the new focus view.
    if (s->wantsFocus() && controller.getLastMouseButtons() == IViewServices::kLeftButton &&
        s != focus) {
      // When the focus is outside s, s takes it. When it is on a view inside s, that view keeps it
      // if the click fell within its frame, and loses it to s otherwise.
      if (!focus || !s->containsView(focus)) {
        controller.setFocusView(s);
      } else if (UView* focusParent = focus->getParent()) {
        // The focus view may be several levels down, so the point travels by way of the screen
        // into its parent's coordinates, the ones its frame is given in.
        UPoint q = p2;
        s->localToScreen(q);
        focusParent->screenToView(q);
        if (!focus->frame_.pointInside(q)) controller.setFocusView(s);
      }
    }
    // The point is known to be inside the frame, so for the plain hitTest a failure means it lies
    // on the border between frame and bounds. Such a click goes to onFrameMouseDown in
    // frame-relative coordinates.
    if (s->hitTest(p2)) {
      result = s->onMouseDown(p2);
    } else {
      UPoint pf = p;
      s->parentToFrame(pf);
      result = s->onFrameMouseDown(pf);
    }
    if (result) break;
    // The tried view may have removed later siblings; keep the index in range.
    if (i > countSubviews()) i = countSubviews();
  }
  return result;
}

// Works like onMouseDown, but leaves the focus alone and has no call for the border: a release
// there is not delivered to that subview.
bool UView::onMouseUp(const UPoint& p) {
  if (!subviews_ || !isEnabled()) return false;
  for (int32 i = countSubviews() - 1; i >= 0; --i) {
    UView* s = getSubview(i);
    if (!s) continue;
    UPoint p2 = p;
    s->parentToLocal(p2);
    if (s->isAttached() && s->isEnabled() && s->hitTest(p2) && s->onMouseUp(p2)) return true;
    if (i > countSubviews()) i = countSubviews();
  }
  return false;
}

bool UView::setEnabled(bool enabled) {
  // isEnabled reads this view's own flag and not its ancestors'. A disabled parent still shuts its
  // subviews off from the mouse, because its own handlers return before trying them.
  bool old = isEnabled();
  setFlag(kDisabled, !enabled);
  if (old != enabled) invalidateFrame();
  return true;
}

bool UView::onKeyDown(int32 event) {
  // Keys with modifiers are left to others: event 0x12100 has modifiers 0x01 and code 0x21 and is
  // refused here, whereas 0x2100 passes this test.
  if (keyModifiers(event) != 0) return false;
  int32 code = keyCode(event);
  if (code != UKeyCode::kKeyPageUp && code != UKeyCode::kKeyPageDown) return false;
  UScrollView* scroll = static_cast<UScrollView*>(findAncestorOfClass("UScrollView"));
  return scroll && scroll->scrollPage(code == UKeyCode::kKeyPageUp ? -2 : 2);
}

// A plain view shows no focus itself; the scroll view around it, if there is one, shows it
// instead.
void UView::setFocusLook(bool on) {
  if (UView* scroll = findAncestorOfClass("UScrollView")) scroll->setFocusLook(on);
}

bool UView::hasFocus() const { return IViewServices::get().getFocusView() == this; }

void UView::setIdleEnabled(bool on) { IViewServices::get().setIdleView(this, on); }

void UView::setCursor(CmObject* cursor) { IViewServices::get().setCursor(cursor, this); }

// ---- The tree ----

bool UView::addView(UView* view) {
  // A view lives in one list only, and never inside itself.
  if (!view || view == this || view->parent_ || isDescendantOf(view)) return false;
  // The list is made on the first add. Until then subviews_ is null, which several methods report
  // as false.
  if (!subviews_) subviews_ = new (std::nothrow) std::vector<UView*>;
  if (!subviews_) return false;
  try {
    subviews_->push_back(view);
  } catch (const std::bad_alloc&) {
    // Nothing has been changed yet at this point, so as with the other false results the caller
    // still owns its reference.
    return false;
  }
  // The list's reference; the caller's is adopted.
  view->addReference();
  // The parent link has to be in place before onAttached, since isAttached and getWindow climb
  // through it.
  view->parent_ = this;
  view->fitBoundsToFrame();
  if (isAttached()) {
    view->onAttached(this);
    invalidateRect(view->frame_);
  }
  return true;
}

// Gives up only the list's reference. A view handed to addView with one reference has two while in
// the tree and one after removal, and that one belongs to the caller again, to drop or to pass to
// another addView.
bool UView::removeView(UView* view) {
  if (!subviews_ || !view) return false;
  auto it = std::find(subviews_->begin(), subviews_->end(), view);
  // A view that is not a subview is left as it is.
  if (it == subviews_->end()) return false;
  if (isAttached()) {
    // Sent while the view is still linked, because its subviews have to count as attached to get
    // the notice.
    view->onDetached(this);
    invalidateRect(view->frame_);
  }
  // onDetached may have changed the list and so spoiled the iterator; the position is looked up
  // again.
  it = std::find(subviews_->begin(), subviews_->end(), view);
  // The window's focus view does not stay on a view that leaves its tree either.
  if (UWindow* w = getWindow()) w->forgetFocusIn(view);
  if (it != subviews_->end()) subviews_->erase(it);
  view->parent_ = nullptr;
  // Focus, capture and the mouse-over view do not stay on a view that left the tree.
  IViewServices::get().forgetSubtree(view);
  view->dropReference();
  return true;
}

bool UView::removeAllViews() {
  if (!subviews_) return false;
  while (!subviews_->empty()) {
    UView* v = subviews_->front();
    // Keeps the view alive through the removal. The count goes from 2 to 3 here, to 2 when the
    // list lets go, and the last two drops bring it to 0 unless others hold the view.
    v->addReference();
    (void)removeView(v);
    // An override that keeps the view in the list does not stop the loop.
    auto it = std::find(subviews_->begin(), subviews_->end(), v);
    // Does by hand what removeView would have done, so each turn shortens the list and the loop
    // ends.
    if (it != subviews_->end()) {
      subviews_->erase(it);
      v->parent_ = nullptr;
      v->dropReference();
    }
    v->dropReference();
    // The adopted reference.
    v->dropReference();
  }
  return true;
}

// Looks at every depth below this view; the view does not contain itself.
bool UView::containsView(const UView* view) const {
  if (!subviews_) return false;
  for (UView* s : *subviews_) {
    if (s == view || s->containsView(view)) return true;
  }
  return false;
}

// Only changes the order and repaints nothing. True means there is a list, not that the view was
// found in it.
bool UView::bringToFront(UView* view) {
  if (!subviews_) return false;
  moveSubviewTo(view, countSubviews() - 1);
  return true;
}

bool UView::sendToBack(UView* view) {
  if (!subviews_) return false;
  moveSubviewTo(view, 0);
  return true;
}

UView* UView::getSubview(int32 index) const {
  if (!subviews_ || index < 0 || index >= static_cast<int32>(subviews_->size())) return nullptr;
  return (*subviews_)[static_cast<size_t>(index)];
}

int32 UView::indexOfSubview(const UView* view) const {
  if (!subviews_) return -1;
  auto it = std::find(subviews_->begin(), subviews_->end(), view);
  return it == subviews_->end() ? -1 : static_cast<int32>(it - subviews_->begin());
}

UView* UView::getSubviewAfter(const UView* view) const {
  int32 i = indexOfSubview(view);
  return i < 0 ? nullptr : getSubview(i + 1);
}

// The index counts in the list without the view. Moving A to 2 in A,B,C,D leaves B,C,D first and
// then gives B,C,A,D; an index of 9 is clamped to 3, the end.
bool UView::moveSubviewTo(UView* view, int32 index) {
  int32 i = indexOfSubview(view);
  if (i < 0) return false;
  subviews_->erase(subviews_->begin() + i);
  index = std::clamp(index, 0, static_cast<int32>(subviews_->size()));
  subviews_->insert(subviews_->begin() + index, view);
  return true;
}

// ---- Frames and layout ----

bool UView::setFrame(const URect& newFrame, bool invalidate) {
  if (newFrame == frame_) return true;
  URect oldBounds = bounds_;
  URect oldFrame = frame_;
  bool moved = oldFrame.getTopLeft() != newFrame.getTopLeft();
  if (parent_ && invalidate) {
    // A moved view uncovers its old place, so both frames are repainted. If only the size changed,
    // the strips along the right and bottom edges are enough.
    if (moved) {
      parent_->invalidateRect(oldFrame);
      parent_->invalidateRect(newFrame);
    } else {
      int32 l = oldFrame.left, t = oldFrame.top, R = oldFrame.right, B = oldFrame.bottom;
      int32 R2 = newFrame.right, B2 = newFrame.bottom;
      // The vertical strip reaches the bottom of the wider frame.
      URect vertical(std::min(R, R2), t, std::max(R, R2), R2 > R ? B2 : B);
      URect horizontal(l, std::min(B, B2), std::min(R, R2), std::max(B, B2));
      // Repaint a border along the old right or bottom edge too.
      vertical.left -= oldFrame.getWidth() - oldBounds.right + 1;
      horizontal.top -= oldFrame.getHeight() - oldBounds.bottom + 1;
      if (R != R2 && !vertical.isEmpty()) parent_->invalidateRect(vertical);
      if (B != B2 && !horizontal.isEmpty()) parent_->invalidateRect(horizontal);
    }
  }
  frame_ = newFrame;
  // The bounds must be refitted before onResized, which compares them with oldBounds to learn how
  // far the size changed. For a pure move the difference is zero and attached subviews stay put.
  fitBoundsToFrame();
  onResized(oldBounds);
  if (moved) onMoved();
  return true;
}

void UView::onMoved() {
  for (int32 i = 0; i < countSubviews(); ++i) getSubview(i)->onMoved();
}

// An edge attached to the right or bottom follows the change in size. If the parent grows from 100
// to 120, a subview at 10 to 50 attached only right goes to 30 to 70, and one attached left and
// right stretches to 10 to 70. Without a right or bottom attachment the frame does not change.
void UView::layoutAttached(const std::vector<UView*>& views, const URect& oldBounds) {
  int32 dw = bounds_.getWidth() - oldBounds.getWidth();
  int32 dh = bounds_.getHeight() - oldBounds.getHeight();
  // A copy: a subview's own layout may change the list.
  std::vector<UView*> list = views;
  for (UView* s : list) {
    if ((s->flags_ & (kAttachAll | kAlwaysRelayout)) == 0) continue;
    URect r = s->frame_;
    if (s->flags_ & kAttachRight) {
      r.right += dw;
      if (!(s->flags_ & kAttachLeft)) r.left += dw;
    }
    if (s->flags_ & kAttachBottom) {
      r.bottom += dh;
      if (!(s->flags_ & kAttachTop)) r.top += dh;
    }
    if (r != s->frame_) {
      s->setFrame(r, s->isVisible());
    } else if (s->flags_ & kAlwaysRelayout) {
      // A copy, because onResized takes a reference and the subview's bounds may change while it
      // runs. Old and new size are equal here, so the call only lets the subview lay itself out
      // again.
      URect same = s->bounds_;
      s->onResized(same);
    }
  }
}

void UView::onResized(const URect& oldBounds) {
  if (subviews_ && !(flags_ & kSubviewsFixed)) layoutAttached(*subviews_, oldBounds);
  // Sent after the subviews have their new frames, so dependents see the finished layout.
  changed(kChangedFrame);
}

bool UView::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  return subview && subview->setFrame(frame, invalidate);
}

// A negative margin leaves that edge alone. Frame size minus bounds size is the border, which is
// kept: with a frame from 10 to 112, bounds 100 wide, a union ending at 60 and a margin of 5, the
// right edge becomes 112 - 100 + 60 + 5 = 77.
URect UView::fitFrameTo(const URect& u, int32 rightMargin, int32 bottomMargin) const {
  URect r = frame_;
  if (rightMargin >= 0) r.right = frame_.right - bounds_.getWidth() + u.right + rightMargin;
  if (bottomMargin >= 0) r.bottom = frame_.bottom - bounds_.getHeight() + u.bottom + bottomMargin;
  return r;
}

void UView::setFrameThroughParent(const URect& frame, bool invalidate) {
  if (parent_)
    parent_->setSubviewFrame(this, frame, invalidate);
  else
    setFrame(frame, invalidate);
}

// Moves only the right and bottom edges. Hidden subviews count in the union too.
bool UView::sizeToFit(int32 rightMargin, int32 bottomMargin) {
  if (countSubviews() == 0) return true;
  // Starts inside out, left beyond right, so it adds no area of its own to the union.
  URect u(30000, 30000, -30000, -30000);
  for (UView* s : *subviews_) u.join(s->frame_);
  URect r = fitFrameTo(u, rightMargin, bottomMargin);
  if (r == frame_) return true;
  if (parent_)
    parent_->setSubviewFrame(this, r, isAttached());
  else
    setFrame(r, false);
  return true;
}

void UView::fitBoundsToFrame() { bounds_ = URect(frame_.getWidth(), frame_.getHeight()); }

// Finds the topmost attached subview under a local point, enabled or not. With deep the search
// goes on inside that subview alone. Where nothing lies under the point the view itself is the
// answer, so the result is not null.
UView* UView::findViewAt(const UPoint& p, bool deep) {
  if (!subviews_) return this;
  for (int32 i = countSubviews() - 1; i >= 0; --i) {
    UView* s = (*subviews_)[static_cast<size_t>(i)];
    if (!s->isAttached() || !s->frame_.pointInside(p)) continue;
    if (!deep) return s;
    UPoint p2 = p;
    s->parentToLocal(p2);
    return s->findViewAt(p2, true);
  }
  return this;
}

// Adds to the collector without clearing it and does not test this view itself. True means there
// is a list of subviews, not that anything matched.
bool UView::collectViews(const char* className, std::vector<UView*>& collector, bool deep) {
  if (!subviews_) return false;
  for (size_t i = 0; i < subviews_->size(); ++i)
    findViewIf((*subviews_)[i], isOfClass, className, &collector, deep);
  return true;
}

bool UView::hitTest(const UPoint& p) const {
  // The far edges are outside: a width of 100 accepts 0 to 99.
  return p.h >= 0 && p.v >= 0 && p.h < getWidth() && p.v < getHeight();
}

UWindow* UView::getWindow() const { return parent_ ? parent_->getWindow() : nullptr; }

bool UView::hasWindow() const { return parent_ ? parent_->hasWindow() : false; }

// Controls are switched themselves. Other views keep their own flag and pass the call on to their
// subviews.
void UView::enableSubviews(bool enable) {
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* s = getSubview(i);
    if (UControl* control = s->isTypeOf("UControl") ? dynamic_cast<UControl*>(s) : nullptr)
      control->setControlEnabled(enable); // through the value: its other controls follow
    else if (s->isTypeOf("UControl"))
      s->setEnabled(enable);
    else
      s->enableSubviews(enable);
  }
}

void UView::setDrawDevice(UDrawDevice* device) {
  // The new device is referenced before the old one is dropped, so setting the same device again
  // cannot free it in between.
  if (device) device->addReference();
  if (drawDevice_) drawDevice_->dropReference();
  drawDevice_ = device;
}

UDrawDevice* UView::getDrawDevice(UPoint& offset) const {
  if (drawDevice_) {
    drawDevice_->addReference();
    return drawDevice_;
  }
  if (!parent_) return nullptr;
  // Added only for views climbed past, so the owner's own origin is left out. A view at 10 whose
  // parent at 20 owns the device adds 10.
  offset.h += frame_.left + bounds_.left;
  offset.v += frame_.top + bounds_.top;
  return parent_->getDrawDevice(offset);
}

// Adds to p, so it has to start at zero for a plain offset. A parent with frame left 50 and bounds
// left 2, holding a view at 10 without a border, adds 62 when the parent's own offset is zero.
void UView::getOffsetInWindow(UPoint& p) const {
  if (parent_) parent_->getOffsetInWindow(p);
  p.h += frame_.left + bounds_.left;
  p.v += frame_.top + bounds_.top;
}

bool UView::onDetached(UView*) {
  if (hasTooltip()) UToolTipCollection::get().forgetView(this);
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* s = getSubview(i);
    if (s->isAttached()) s->onDetached(this);
  }
  return true;
}

// Hidden subviews are passed over here and get their notice from show later. False only means that
// there is no subview list.
bool UView::onAttached(UView*) {
  if (!subviews_) return false;
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* s = getSubview(i);
    if (s->isAttached()) s->onAttached(this);
  }
  return true;
}

bool UView::invalidateFrame() { return parent_ && parent_->invalidateRect(frame_); }

UView* UView::findAncestorOfClass(const char* className) const {
  for (UView* a = parent_; a; a = a->parent_) {
    if (a->isA(className)) return a;
  }
  return nullptr;
}

UScrollView* UView::findScrollView() const {
  UView* a = parent_;
  // Scroll views of derived classes (tree, folder and table views) count too.
  for (int32 level = 0; a && level < 3; ++level, a = a->parent_) {
    if (a->isTypeOf("UScrollView")) return static_cast<UScrollView*>(a);
  }
  return nullptr;
}

// addView relies on this to refuse one of its own ancestors, which would turn the tree into a
// ring.
bool UView::isDescendantOf(const UView* ancestor) const {
  for (UView* a = parent_; a; a = a->parent_) {
    if (a == ancestor) return true;
  }
  return false;
}

// ---- Conversions ----

namespace {
// Changes its argument and returns it, so that conversions can be chained.
UPoint& shifted(UPoint& p, int32 h, int32 v) {
  p.h += h;
  p.v += v;
  return p;
}
URect& shifted(URect& r, int32 h, int32 v) {
  r.offset(h, v);
  return r;
}
UPoint windowOffset(const UView& view) {
  UPoint o;
  view.getOffsetInWindow(o);
  return o;
}
} // namespace

// Takes off both the frame's and the bounds' corner. With a frame at 20 and bounds starting at 2,
// parent position 30 is local 8, whereas parentToFrame gives 10.
UPoint& UView::parentToLocal(UPoint& p) const {
  return shifted(p, -(frame_.left + bounds_.left), -(frame_.top + bounds_.top));
}
UPoint& UView::localToParent(UPoint& p) const {
  return shifted(p, frame_.left + bounds_.left, frame_.top + bounds_.top);
}
URect& UView::parentToLocal(URect& r) const {
  return shifted(r, -(frame_.left + bounds_.left), -(frame_.top + bounds_.top));
}
URect& UView::localToParent(URect& r) const {
  return shifted(r, frame_.left + bounds_.left, frame_.top + bounds_.top);
}
UPoint& UView::parentToFrame(UPoint& p) const { return shifted(p, -frame_.left, -frame_.top); }
UPoint& UView::frameToParent(UPoint& p) const { return shifted(p, frame_.left, frame_.top); }
UPoint& UView::localToWindow(UPoint& p) const {
  UPoint o = windowOffset(*this);
  return shifted(p, o.h, o.v);
}
UPoint& UView::windowToLocal(UPoint& p) const {
  UPoint o = windowOffset(*this);
  return shifted(p, -o.h, -o.v);
}
URect& UView::localToWindow(URect& r) const {
  UPoint o = windowOffset(*this);
  return shifted(r, o.h, o.v);
}
URect& UView::windowToLocal(URect& r) const {
  UPoint o = windowOffset(*this);
  return shifted(r, -o.h, -o.v);
}
UPoint& UView::frameToWindow(UPoint& p) const {
  // A frame-relative point exceeds the local one by the bounds' corner, so that corner is taken
  // off after the shift to the window.
  return shifted(localToWindow(p), -bounds_.left, -bounds_.top);
}
UPoint& UView::windowToFrame(UPoint& p) const {
  return shifted(windowToLocal(p), bounds_.left, bounds_.top);
}
URect& UView::windowToFrame(URect& r) const {
  return shifted(windowToLocal(r), bounds_.left, bounds_.top);
}
UPoint& UView::localToScreen(UPoint& p) const {
  localToWindow(p);
  UWindow* window = getWindow();
  // Without a window the point stays relative to the top of the tree.
  if (!window) return p;
  UPoint origin = window->getClientOrigin();
  return shifted(p, origin.h, origin.v);
}
UPoint& UView::screenToView(UPoint& p) const {
  // Converts the local origin to the screen and subtracts it, which keeps this the exact inverse
  // of localToScreen, even without a window.
  UPoint origin;
  localToScreen(origin);
  return shifted(p, -origin.h, -origin.v);
}
UPoint& UView::frameToScreen(UPoint& p) const {
  return shifted(localToScreen(p), -bounds_.left, -bounds_.top);
}
UPoint& UView::screenToFrame(UPoint& p) const {
  return shifted(screenToView(p), bounds_.left, bounds_.top);
}
UPoint UView::getMouseLocation() const {
  UPoint p;
  IViewServices::get().getMousePosition(p);
  return screenToView(p);
}
int32 UView::getMouseButtonState() const { return IViewServices::get().getMouseButtons(); }

// ---- Visible rectangles and drawing ----

namespace {
// The rectangle r (in the parent coordinates of view) clipped by every ancestor; the
// total of the moves is returned through sum.
void clipByAncestors(const UView* view, URect& r, UPoint& sum) {
  // Each turn changes r from the ancestor's local to its frame-relative coordinates, clips it
  // there, and moves it on to the next parent's. The sum lets the caller undo the moves.
  for (const UView* a = view->getParent(); a; a = a->getParent()) {
    const URect& b = a->getBounds();
    r.offset(b.left, b.top);
    r.intersect(b);
    r.offset(a->getFrame().left, a->getFrame().top);
    sum.h += b.left + a->getFrame().left;
    sum.v += b.top + a->getFrame().top;
  }
}
} // namespace

// The result is in local coordinates. A view 100 wide at 30, in a parent 80 wide at 5, spans 30 to
// 130, is clipped to 30 to 80, moves to 35 to 85 and comes back as 0 to 50. The visible flags are
// not looked at; false means that nothing is left.
bool UView::getVisibleRect(URect& out) const {
  out = bounds_;
  out.offset(frame_.left, frame_.top);
  UPoint sum;
  clipByAncestors(this, out, sum);
  out.offset(-sum.h - frame_.left - bounds_.left, -sum.v - frame_.top - bounds_.top);
  return !out.isEmpty();
}

// Covers the whole frame with its border, and gives the result in frame-relative coordinates.
bool UView::getVisibleFrame(URect& out) const {
  out = frame_;
  UPoint sum;
  clipByAncestors(this, out, sum);
  out.offset(-sum.h - frame_.left, -sum.v - frame_.top);
  return !out.isEmpty();
}

bool UView::drawWithSubviews(const URect& update) {
  draw(update);
  // draw takes the update relative to the frame, but subviews need it clipped to the bounds and
  // local. With bounds starting at 2, an update from 0 to 50 becomes 0 to 48.
  URect r2 = update;
  r2.intersect(bounds_);
  r2.offset(-bounds_.left, -bounds_.top);
  drawSubviews(r2);
  if (wantsFocus()) setFocusLook(IViewServices::get().getFocusView() == this);
  return true;
}

bool UView::redrawVisible() {
  URect visible;
  if (!getVisibleRect(visible)) return true;
  return redrawRect(visible);
}

// ---- Push insertion and gap-closing removal ----

namespace {
bool vertical(int32 direction) { return (direction & 1) != 0; }
bool increasing(int32 direction) { return (direction & 2) != 0; }
// Leading edge of a frame along the axis (top or left) and trailing edge.
int32 leading(const URect& r, int32 d) { return vertical(d) ? r.top : r.left; }
int32 trailing(const URect& r, int32 d) { return vertical(d) ? r.bottom : r.right; }
// Views attached to both edges along the axis are stretched by moveAlong instead of moved.
bool attachedBothAlong(const UView* v, int32 d) {
  uint32 both = vertical(d) ? (UView::kAttachTop | UView::kAttachBottom)
                            : (UView::kAttachLeft | UView::kAttachRight);
  return (v->getFlags() & both) == both;
}
} // namespace

// Gathers the subviews that lie on the given side of the view and share its span across the axis;
// the result tells whether any subview overlaps the view, gathered or not. The list must exist, so
// callers test subviews_ first.
bool UView::collectViewsAlong(const UView* view, int32 d, std::vector<UView*>& out) const {
  bool touches = false;
  const URect& v = view->frame_;
  for (UView* s : *subviews_) {
    if (s == view) continue;
    const URect& f = s->frame_;
    if (v.intersects(f)) touches = true;
    // The comparison includes the edges: a view spanning 0 to 50 and a neighbour starting at 50
    // count as sharing the span.
    bool across = vertical(d) ? (f.left <= v.right && f.right >= v.left)
                              : (f.top <= v.bottom && f.bottom >= v.top);
    bool side = increasing(d) ? leading(f, d) >= leading(v, d) : trailing(f, d) <= trailing(v, d);
    if (!across || !side) continue;
    if (increasing(d)) {
      // Ascending by the leading edge, nearest first.
      auto pos = out.begin();
      // Searched from the end, so a subview with an equal edge goes behind those already there and
      // keeps the list's order.
      for (auto it = out.end(); it != out.begin();) {
        --it;
        if (leading((*it)->frame_, d) <= leading(f, d)) {
          pos = it + 1;
          break;
        }
      }
      out.insert(pos, s);
    } else {
      auto pos = out.begin();
      for (auto it = out.begin(); it != out.end(); ++it) {
        if (trailing((*it)->frame_, d) >= trailing(f, d)) {
          pos = it + 1;
          break;
        }
      }
      out.insert(pos, s);
    }
  }
  return touches;
}

// Empties the list as it works. The shift is signed, with positive values going down or right.
void UView::moveAlong(std::vector<UView*>& views, int32 shift, int32 d, bool closing) {
  while (!views.empty()) {
    UView* s = views.front();
    views.erase(views.begin());
    URect r = s->frame_;
    if (attachedBothAlong(s, d)) {
      // Only the edge that faces the moved view goes; views beyond the far edge stay.
      if (vertical(d)) {
        (increasing(d) ? r.top : r.bottom) += shift;
      } else {
        (increasing(d) ? r.left : r.right) += shift;
      }
      // This is still the old frame, since only the copy r has changed. With a shift of 20 down, a
      // view from 40 to 80 becomes 60 to 80, and one starting at 80 is taken off the list because
      // the far edge stayed.
      const URect& f = s->frame_;
      views.erase(std::remove_if(views.begin(), views.end(),
                                 [&](UView* o) {
                                   const URect& g = o->frame_;
                                   return increasing(d) ? leading(g, d) >= trailing(f, d)
                                                        : trailing(g, d) <= leading(f, d);
                                 }),
                  views.end());
    } else if (vertical(d)) {
      r.offset(0, shift);
    } else {
      r.offset(shift, 0);
    }
    (void)closing;
    // Set through setSubviewFrame, so a container that overrides it takes part in the move.
    if (r != s->frame_) setSubviewFrame(s, r, true);
  }
}

// Pushes only when the view would overlap a subview; otherwise it is simply added at its frame.
bool UView::insertViewPushing(UView* view, int32 distance, int32 d) {
  if (!view) return false;
  std::vector<UView*> list;
  if (!subviews_ || !collectViewsAlong(view, d, list)) return addView(view);
  URect r = view->frame_;
  if (vertical(d))
    (increasing(d) ? r.bottom : r.top) += increasing(d) ? distance : -distance;
  else
    (increasing(d) ? r.right : r.left) += increasing(d) ? distance : -distance;
  // The room needed is the view's size plus the distance. A view 30 high with a distance of 5
  // pushes the others by 35; r is a copy, so the view itself keeps its size.
  int32 extent = vertical(d) ? r.getHeight() : r.getWidth();
  moveAlong(list, increasing(d) ? extent : -extent, d, false);
  return addView(view);
}

// The nearest neighbour takes over the removed view's edge and the rest follow by the same amount.
// For kPushDown, a view with top 10 and a neighbour with top 45 give a gap of 35 and a shift of
// -35. The distance argument is not used.
bool UView::removeViewClosingGap(UView* view, int32, int32 d) {
  if (!view) return false;
  std::vector<UView*> list;
  if (subviews_) collectViewsAlong(view, d, list);
  if (list.empty()) return removeView(view);
  const URect& f = list.front()->frame_;
  const URect& v = view->frame_;
  int32 gap = 0;
  switch (d & 3) {
    case kPushDown: gap = f.top - v.top; break;
    case kPushUp: gap = v.bottom - f.bottom; break;
    case kPushRight: gap = f.left - v.left; break;
    default: gap = v.right - f.right; break;
  }
  moveAlong(list, increasing(d) ? -gap : gap, d, true);
  return removeView(view);
}

// ---- Searches ----

bool UView::isOfClass(UView* view, const void* className) {
  return view->isTypeOf(static_cast<const char*>(className));
}

// Compares addresses only, so the other pointer is not followed.
bool UView::isView(UView* view, const void* other) { return view == other; }

// Tests the view before its subviews. Without a collector the first match ends the search; with
// one every match is added and the result is null, so callers have to read the collector.
UView* UView::findViewIf(UView* view, Predicate predicate, const void* data,
                         std::vector<UView*>* collector, bool deep) {
  if (predicate(view, data)) {
    if (!collector) return view;
    collector->push_back(view);
  }
  if (!deep) return nullptr;
  for (int32 i = 0; i < view->countSubviews(); ++i) {
    UView* hit = findViewIf(view->getSubview(i), predicate, data, collector, true);
    if (hit && !collector) return hit;
  }
  return nullptr;
}

UView* UView::findSubviewIf(Predicate predicate, const void* data, bool deep) const {
  for (int32 i = 0; i < countSubviews(); ++i) {
    if (UView* hit = findViewIf(getSubview(i), predicate, data, nullptr, deep)) return hit;
  }
  return nullptr;
}

// Tests a subview after its own subtree. For A holding a1 and a2, followed by B, the order is a1,
// a2, A, B, and in reverse B, a2, a1, A.
UView* UView::walk(const UView* root, Predicate predicate, const void* data, bool reverse,
                   const UView* start, bool& started) {
  int32 n = root->countSubviews();
  for (int32 k = 0; k < n; ++k) {
    UView* s = root->getSubview(reverse ? n - 1 - k : k);
    if (s == start) {
      // The start view and its subtree are skipped.
      started = true;
      continue;
    }
    if (UView* hit = walk(s, predicate, data, reverse, start, started)) return hit;
    if (started && predicate(s, data)) return s;
  }
  return nullptr;
}

// Stops at the first match and returns it; a predicate that returns false throughout visits the
// whole subtree.
UView* UView::forEachSubview(Predicate predicate, const void* data) const {
  bool started = true;
  return walk(this, predicate, data, false, nullptr, started);
}

UView* UView::forEachSubviewReverse(Predicate predicate, const void* data) const {
  bool started = true;
  return walk(this, predicate, data, true, nullptr, started);
}

// A null start searches everything. A start that is not met on the walk gives null, because
// matching never begins.
UView* UView::findSubviewAfter(Predicate predicate, const void* data, const UView* start) const {
  bool started = start == nullptr;
  return walk(this, predicate, data, false, start, started);
}

UView* UView::findSubviewBefore(Predicate predicate, const void* data, const UView* start) const {
  bool started = start == nullptr;
  return walk(this, predicate, data, true, start, started);
}

namespace {
// A view whose area is wholly clipped away by its ancestors is refused, even if it is attached and
// enabled.
bool canTakeFocus(UView* view, const void*) {
  URect visible;
  return view->wantsFocus() && view->isAttached() && view->isEnabled() &&
         view->getVisibleRect(visible);
}
} // namespace

// As the walk tests subtrees first, a focusable view inside a focusable container is found before
// the container.
UView* UView::findFocusView() const { return forEachSubview(canTakeFocus, nullptr); }
UView* UView::findLastFocusView() const { return forEachSubviewReverse(canTakeFocus, nullptr); }

UView* UView::scanSubviews(Predicate predicate, const void* data, int32 from, int32 step) const {
  for (int32 i = from; i >= 0 && i < countSubviews(); i += step) {
    if (predicate(getSubview(i), data)) return getSubview(i);
  }
  return nullptr;
}

UView* UView::findFirstSubviewIf(Predicate predicate, const void* data) const {
  return scanSubviews(predicate, data, 0, 1);
}

UView* UView::findLastSubviewIf(Predicate predicate, const void* data) const {
  // With no subviews the scan starts at -1 and ends at once with null.
  return scanSubviews(predicate, data, countSubviews() - 1, -1);
}

UView* UView::findNextSubviewIf(Predicate predicate, const void* data, const UView* after) const {
  int32 i = indexOfSubview(after);
  // An unknown view gives null and not a search from the beginning.
  return i < 0 ? nullptr : scanSubviews(predicate, data, i + 1, 1);
}

UView* UView::findPreviousSubviewIf(Predicate predicate, const void* data,
                                    const UView* before) const {
  int32 i = indexOfSubview(before);
  return i < 0 ? nullptr : scanSubviews(predicate, data, i - 1, -1);
}

// ---- USubView ----

CmObject* USubView::clone() const {
  // Built new and filled by hand, so only the rectangle and the value carry over and the CmObject
  // part starts fresh.
  USubView* copy = new (std::nothrow) USubView;
  if (!copy) return nullptr;
  copy->rect_ = rect_;
  copy->value_ = value_;
  return copy;
}

bool AddMadeView(UView& parent, UView* made) {
  if (!made) return false;
  if (parent.addView(made)) return true;
  // A refused addView leaves the maker's reference with us, and dropping it may free the view, so
  // callers must not use the pointer after false.
  made->dropReference();
  return false;
}
