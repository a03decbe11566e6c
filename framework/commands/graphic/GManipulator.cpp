/*
 * Runs mouse gestures in a viewer: dragging, a selection rectangle, resizing with rubber bands and
 * drawing a line. track() polls the mouse until the gesture ends, scrolls, snaps or limits the
 * position as the class needs, and reports kBegin, kMove and kEnd through notifyPhase. finish()
 * belongs after it: an interpreter may take the result first, and otherwise the selecting, sizing
 * and line classes change the selection or send an action to the view. Hooks get no phase argument
 * but read phase_ from the manipulator, so it must be set before they are called.
 */
#include "GManipulator.h"
#include "UOverlayDrawing.h"
#include "FMessage.h"
#include "GAction.h"
#include "GEditModifierPool.h"
#include "GSelection.h"
#include "GView.h"
#include "IViewServices.h"
#include "UController.h"
#include "UControlTracking.h"
#include "URubberBand.h"
#include "UWindow.h"
#include "UScheme.h"
#include "UDrawPort.h"
#include <cstdlib>
#include <new>

namespace {
// Sends the action in message 2000 to the view; the answer.
int32 sendAction(GViewer* view, GAction* action) {
  FMessage message(GAction::kPerform);
  message.setObject("Action", action, false);
  return view->handleMessage(message);
}

// The upper bound is applied last and wins when the range is reversed: 5 with low 10 and high 3
// becomes 3.
void clampInto(int32& v, int32 low, int32 high) {
  if (v < low) v = low;
  if (v > high) v = high;
}
} // namespace

// ---- Hooks

void GCrossHairCursorManipHook::notify(GManipulator* manipulator, const UPoint& p) {
  GViewer* view = manipulator ? manipulator->getView() : nullptr;
  if (!view) return;
  GViewer* target = view;
  UPoint point = p;
  // Inside another viewer the cross-hair belongs to the outer one, so the point is carried over
  // through window coordinates.
  if (GViewer* outer = view->findParentViewer()) {
    view->localToWindow(point);
    outer->windowToLocal(point);
    target = outer;
  }
  switch (manipulator->getPhase()) {
    case GManipulator::kBegin: target->showCrossHair(point, manipulator); break;
    case GManipulator::kMove: target->moveCrossHair(point, manipulator); break;
    case GManipulator::kEnd: target->hideCrossHair(); break;
    default: break;
  }
}

GStringFeedbackManipHook::~GStringFeedbackManipHook() {
  if (owns_) delete source_;
}

// kMove removes the old box and draws a new one, kEnd only removes it, and kBegin only draws. box_
// remembers the painted area in the target's coordinates between calls; empty means nothing is on
// screen.
void GStringFeedbackManipHook::notify(GManipulator* manipulator, const UPoint& p) {
  GViewer* view = manipulator ? manipulator->getView() : nullptr;
  if (!view) return;
  UWindow* window = view->getWindow();
  UView* target = window ? static_cast<UView*>(window) : view;
  const int32 phase = manipulator->getPhase();
  if ((phase == GManipulator::kMove || phase == GManipulator::kEnd) && !box_.isEmpty()) {
    // The picture under the box painted again through the window's buffer.
    target->invalidateRect(box_);
    if (window) window->paint(true);
    box_ = URect();
  }
  if (phase == GManipulator::kEnd) return;
  FString text;
  if (!source_ || !source_->getFeedbackText(view, p, text) || text.isEmpty()) return;
  // The box goes below and to the right of the pointer. At (100, 50) in the window, with text 40
  // wide and 12 high, left is 115, top is 50 + 2 + 12 = 64, right is 165 and bottom is 76.
  UPoint at = p;
  view->localToWindow(at);
  at.h += 15;
  at.v += 2;
  UDrawPort port(target);
  if (UScheme* scheme = view->getScheme()) port.setFont(scheme->getFont(5));
  URect bounds;
  port.getStringBounds(text.text(), bounds);
  const int32 width = bounds.getWidth() + 10, height = bounds.getHeight();
  at.v += height;
  const URect box(at.h, at.v, at.h + width, at.v + height);
  port.setBrushColor(1);
  port.setPenColor(0);
  port.fillRect(box);
  port.frameRect(box);
  port.drawStringInRect(text.text(), box, 0, 0);
  box_ = box;
}

// ---- GManipulator

GManipulator::GManipulator(GViewer* view, const UPoint& start)
    : view_(view), start_(start), phase_(kBegin), flags_(kNotifyController) {
  // Hooks are owned, so addHook takes over the caller's reference and drops it when the array
  // cannot store the hook.
  hooks_.setOwnership(CmContainer::kOwning);
  overlay_.setMode(UOverlayDrawing::kRedraw);
}

GManipulator::GManipulator(const GManipulator& other)
    : CmObject(other),
      FAttributeList(other),
      view_(other.view_),
      interpreter_(other.interpreter_),
      selection_(other.selection_),
      start_(other.start_),
      // The owning array's copy clones the hooks.
      hooks_(other.hooks_),
      phase_(other.phase_),
      flags_(other.flags_),
      overlay_(other.overlay_) {}

GManipulator::~GManipulator() { hooks_.removeAll(); }

// Without an interpreter the result is false; subclasses try the interpreter first and then do
// their own work.
bool GManipulator::finish() { return interpreter_ && interpreter_->interpret(this); }

void GManipulator::addHook(GManipulationHook* hook) {
  if (hook && !hooks_.add(hook)) hook->dropReference();
}

// phase_ keeps the new value after the call. With view false the viewer is not told;
// GDirectManipulator does that and calls onDirectManipulation itself.
void GManipulator::notifyPhase(const UPoint& p, int32 phase, bool view) {
  phase_ = phase;
  // The view first, then the hooks in order.
  if (view && view_) view_->onManipulatorPhase(this, p);
  for (int32 i = 0; i < hooks_.count(); ++i)
    if (auto* hook = static_cast<GManipulationHook*>(hooks_.at(i))) hook->notify(this, p);
}

// The phase is borrowed for the call and put back, so hooks can be shown or hidden in the middle
// of a gesture without changing its real phase.
void GManipulator::notifyHooksOfClass(const char* className, int32 phase, const UPoint& p) {
  const int32 saved = phase_;
  phase_ = phase;
  for (int32 i = 0; i < hooks_.count(); ++i)
    if (auto* hook = static_cast<GManipulationHook*>(hooks_.at(i)))
      if (hook->isA(className)) hook->notify(this, p);
  phase_ = saved;
}

void GManipulator::notifyStringFeedbackHooks(bool show, const UPoint& p) {
  // kMove replaces the text box and kEnd removes it without drawing a new one, which is just
  // showing and hiding.
  notifyHooksOfClass("GStringFeedbackManipHook", show ? kMove : kEnd, p);
}

void GManipulator::notifyCrossHairHooks(bool show, const UPoint& p) {
  // kBegin is used for showing, because the cross-hair hook turns kMove into moving a cross-hair
  // that is already there.
  notifyHooksOfClass("GCrossHairCursorManipHook", show ? kBegin : kEnd, p);
}

UDrawPort* GManipulator::createOverlayPort(UView* view) const {
  return UOverlayDrawing::createPort(view ? view : view_);
}

void GManipulator::drawOverlay(const URect& r, UView* view) {
  overlay_.eraseArea(r, view ? view : view_, true);
}

UPoint GManipulator::mouseInView() const {
  UPoint p = UControlTracking::mousePosition();
  if (view_) view_->screenToView(p);
  return p;
}

bool GManipulator::poll() { return UControlTracking::step(); }

bool GManipulator::isEscapeDown() { return UController::isEscapePressed(); }

// Only the low four bits are kept, so that comparing for an exact combination ignores the other
// flags.
int32 GManipulator::heldModifiers() { return IViewServices::get().getModifierFlags() & 0xF; }

// ---- GNullManipulator

GNullManipulator::GNullManipulator(bool result) {
  phase_ = result ? 1 : 0;
  // The manipulator interprets itself, so the inherited finish() ends in its own interpret().
  interpreter_ = this;
}

GNullManipulator::GNullManipulator(const GNullManipulator& other) : GManipulator(other) {
  // The base copy has taken the other object's interpreter, which is that object itself; it must
  // point here instead, or it would dangle once the other is gone.
  interpreter_ = this;
}

// ---- GDirectManipulator

GDirectManipulator::GDirectManipulator(GViewer* view, const UPoint& start, int32 tag, int32 flags)
    : GManipulator(view, start), tag_(tag), directFlags_(flags) {}

UPoint GDirectManipulator::constrain(UPoint p, bool lockAtStart, bool ctrl, const URect& visible) {
  return keepInside(lockAxis(p, lockAtStart, ctrl), visible);
}

// Axis 1 keeps h at the start and axis 2 keeps v; the axis with the smaller movement is kept, and
// a tie keeps h. From (100, 100), the point (110, 130) has moved 10 and 30 and becomes (100, 130).
UPoint GDirectManipulator::lockAxis(UPoint p, bool lockAtStart, bool ctrl) {
  if (directFlags_ & kAxisLock) {
    const auto chooseAxis = [&] {
      return std::abs(p.h - start_.h) <= std::abs(p.v - start_.v) ? 1 : 2;
    };
    int32 axis = 0;
    if (lockAtStart) {
      // With Ctrl held from the start the axis is chosen anew for each point, so the drag can
      // switch direction.
      axis = chooseAxis();
    } else if (ctrl) {
      // With Ctrl pressed during the drag the first choice holds until the key is released, which
      // resets it to 0.
      if (lockedAxis_ == 0) lockedAxis_ = chooseAxis();
      axis = lockedAxis_;
    } else {
      lockedAxis_ = 0;
    }
    if (axis == 1) p.h = start_.h;
    if (axis == 2) p.v = start_.v;
  }
  return p;
}

UPoint GDirectManipulator::keepInside(UPoint p, const URect& visible) const {
  if (!(directFlags_ & kFreeHorizontal)) clampInto(p.h, visible.left, visible.right);
  if (!(directFlags_ & kFreeVertical)) clampInto(p.v, visible.top, visible.bottom);
  return p;
}

// Each new position goes to the hooks first and then to the viewer. Without a view there is
// nothing to do, and the gesture counts as done.
bool GDirectManipulator::track() {
  if (!view_) return true;
  // Read once before the loop: it tells Ctrl held at the start from Ctrl pressed later.
  const bool lockAtStart = (directFlags_ & kAxisLock) && (heldModifiers() & IViewServices::kCtrl);
  URect visible;
  view_->getVisibleRect(visible);
  UPoint position(start_.h + offset_.h, start_.v + offset_.v);
  if (directFlags_ & kSnap) view_->snapPoint(position, this);
  notifyPhase(position, kBegin, false);
  view_->onDirectManipulation(this, position);
  UPoint last = position;
  bool scrolling = true;
  Capture capture(view_);
  // A lost capture ends the gesture where it is: the view has acted on each step.
  while (poll() && !capture.lost()) {
    UPoint p = mouseInView();
    p.h += offset_.h;
    p.v += offset_.v;
    if (directFlags_ & kSnap) view_->snapPoint(p, this);
    // The locked axis first: the coordinate it keeps never scrolls the view.
    p = lockAxis(p, lockAtStart, (heldModifiers() & IViewServices::kCtrl) != 0);
    if ((directFlags_ & kScroll) && scrolling && !visible.pointInside(p)) {
      // The feedback box is painted over the picture, so it is taken off before scrolling and
      // drawn again afterwards.
      notifyStringFeedbackHooks(false, p);
      if (view_->scrollPointVisible(p))
        view_->getVisibleRect(visible);
      else
        scrolling = false;
      notifyStringFeedbackHooks(true, p);
    }
    p = keepInside(p, visible);
    // Compared after snapping, locking and limiting, so mouse movement that leads to the same
    // point is not reported.
    if (p == last) continue;
    notifyPhase(p, kMove, false);
    view_->onDirectManipulation(this, p);
    last = p;
    scrolling = true;
  }
  notifyPhase(last, kEnd, false);
  view_->onDirectManipulation(this, last);
  return true;
}

// ---- GSelectManipulator

GSelectManipulator::GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection)
    : GManipulator(view, start) {
  selection_ = selection;
  // May be null when memory runs out; track() then returns false and getRect() gives an empty
  // rectangle.
  band_ = new (std::nothrow)
      URubberBand(view, URect(start.h, start.v, start.h + 5, start.v + 5), start,
                  URubberBand::kMayTurn | URubberBand::kRight | URubberBand::kBottom);
}

GSelectManipulator::GSelectManipulator(const GSelectManipulator& other)
    : GManipulator(other), band_(other.band_), ownsBand_(false) {}

GSelectManipulator::~GSelectManipulator() {
  if (ownsBand_ && band_) band_->dropReference();
}

void GSelectManipulator::getRect(URect& out) const {
  if (band_)
    band_->getRect(out);
  else
    out = URect();
}

// Returns false when cancelled by Escape or a lost capture. kEnd is sent in that case too, so that
// hooks can remove what they have drawn.
bool GSelectManipulator::track() {
  if (!band_ || !view_) return false;
  URect visible;
  view_->getVisibleRect(visible);
  band_->draw();
  notifyPhase(start_, kBegin, true);
  UPoint p = start_;
  bool cancelled = false;
  Capture capture(view_);
  while (poll()) {
    if (isEscapeDown() || capture.lost()) {
      cancelled = true;
      break;
    }
    p = mouseInView();
    if (!visible.pointInside(p)) {
      // The band is off the screen while the view scrolls, so that its lines do not move along
      // with the picture.
      band_->erase();
      if (view_->scrollPointVisible(p)) view_->getVisibleRect(visible);
      band_->draw();
    }
    band_->track(p);
    notifyPhase(p, kMove, true);
  }
  // The capture can be lost during the poll that ends the loop, and the test inside is not reached
  // then.
  if (capture.lost()) cancelled = true;
  band_->erase();
  notifyPhase(p, kEnd, true);
  return !cancelled;
}

// With Ctrl each object found is toggled: if A is selected and the rectangle holds A and B, only B
// is selected afterwards. Without Ctrl the objects are added to what the selection already holds.
bool GSelectManipulator::finish() {
  if (interpreter_ && interpreter_->interpret(this)) return true;
  if (!view_ || !selection_) return false;
  URect r;
  getRect(r);
  CmArray found(0, 10);
  if (!view_->collectObjectsInRect(r, found)) return false;
  if (heldModifiers() & IViewServices::kCtrl) {
    UWindow* window = view_->getWindow();
    // Drawing that was already suspended stays so afterwards, and the redraw is left to whoever
    // suspended it.
    const bool wasSuspended = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    view_->selectionWillChange(selection_);
    for (int32 i = 0; i < found.count(); ++i) {
      CmObject* o = found.at(i);
      if (selection_->contains(o))
        selection_->remove(o);
      else
        selection_->add(o);
    }
    view_->selectionDidChange(selection_);
    if (window) {
      window->setDrawingSuspended(wasSuspended);
      if (!wasSuspended) window->redrawVisible();
    }
  } else {
    for (int32 i = 0; i < found.count(); ++i) selection_->add(found.at(i));
    view_->selectionDidChange(selection_);
  }
  // A single object caught by the rectangle is treated like one that was pressed.
  if (found.count() == 1) view_->onPressObject(found.at(0));
  return true;
}

// ---- GSizeManipulator

GSizeManipulator::GSizeManipulator(GViewer* view, const UPoint& start, int32 flags,
                                   const URect& old, const URect& limit, CmObject* object)
    : GManipulator(view, start),
      sizeFlags_(flags),
      anchor_(start),
      oldRect_(old),
      newRect_(old),
      limit_(limit),
      object_(object) {}

GSizeManipulator::GSizeManipulator(const GSizeManipulator& other)
    : GManipulator(other),
      sizeFlags_(other.sizeFlags_),
      offset_(other.offset_),
      anchor_(other.anchor_),
      oldRect_(other.oldRect_),
      newRect_(other.newRect_),
      limit_(other.limit_),
      object_(other.object_),
      additional_(other.additional_) {}

GSizeManipulator::~GSizeManipulator() { additional_.removeAll(); }

void GSizeManipulator::addAdditionalObject(CmObject* object) {
  if (object) additional_.add(object);
}

// Measured on the moving edge, with left taking precedence when both flags are set: a right edge
// going from 200 to 230 gives 30, and one edge moving alone changes the width by that much.
int32 GSizeManipulator::getHorizontalDelta() const {
  if (sizeFlags_ & kLeft) return newRect_.left - oldRect_.left;
  if (sizeFlags_ & kRight) return newRect_.right - oldRect_.right;
  return 0;
}

int32 GSizeManipulator::getVerticalDelta() const {
  if (sizeFlags_ & kTop) return newRect_.top - oldRect_.top;
  if (sizeFlags_ & kBottom) return newRect_.bottom - oldRect_.bottom;
  return 0;
}

bool GSizeManipulator::corner() const { return movesHorizontalEdge() && movesVerticalEdge(); }

void GSizeManipulator::record(const UPoint& p) {
  if (sizeFlags_ & kLeft)
    newRect_.left = p.h;
  else if (sizeFlags_ & kRight)
    newRect_.right = p.h;
  if (sizeFlags_ & kTop)
    newRect_.top = p.v;
  else if (sizeFlags_ & kBottom)
    newRect_.bottom = p.v;
}

// Snapping is off only when exactly the configured keys are held: with a setting of 2, holding 2
// disables it and holding 3 does not. A setting of 0 or less never disables it.
bool GSizeManipulator::isSnappingEnabled() {
  if (sizeFlags_ & kNoSnapping) return false;
  const int32 off = GEditModifierPool::get().getModifiers("Size Objects", "Disable Snapping");
  return !(off > 0 && off == heldModifiers());
}

// An edge moves along one coordinate only, so the other is held at the start; a corner keeps both.
UPoint GSizeManipulator::keepOtherCoordinate(UPoint p) const {
  if (!corner()) {
    if (movesHorizontalEdge())
      p.v = start_.v;
    else if (movesVerticalEdge())
      p.h = start_.h;
  }
  return p;
}

// Returns the snapped and limited point that the bands follow. With kRecordSnapped newRect_ gets
// that point, otherwise the one before snapping and limits: at h 523 with a right limit of 500 and
// no snap, the right edge is recorded as 500 or 523.
UPoint GSizeManipulator::step(UPoint p) {
  p = keepOtherCoordinate(p);
  if (!(sizeFlags_ & kRecordSnapped)) record(p);
  // When no vertical edge moves, v goes in as 0 and its snapped value is thrown away.
  UPoint snap(p.h, movesVerticalEdge() ? p.v : 0);
  if (view_ && isSnappingEnabled()) view_->snapPoint(snap, this);
  p.h = snap.h;
  if (movesVerticalEdge()) p.v = snap.v;
  if (p.h > limit_.right) p.h = limit_.right;
  if (p.h < limit_.left) p.h = limit_.left;
  if (sizeFlags_ & kRecordSnapped) record(p);
  return p;
}

bool GSizeManipulator::track() {
  if (!view_) return false;
  uint16 kind = 0;
  if (sizeFlags_ & kLeft)
    kind = URubberBand::kLeft;
  else if (sizeFlags_ & kRight)
    kind = URubberBand::kRight;
  if (sizeFlags_ & kTop)
    kind |= URubberBand::kTop;
  else if (sizeFlags_ & kBottom)
    kind |= URubberBand::kBottom;
  anchor_.h += offset_.h;
  anchor_.v += offset_.v;
  CmArray bands(5, 5);
  bands.setOwnership(CmContainer::kOwning);
  std::vector<int32> offsets;
  // bands and offsets are read with the same index, so a band is kept only together with its
  // offset.
  const auto addBand = [&](const URect& r, int32 offset) {
    auto* band = new (std::nothrow) URubberBand(view_, r, anchor_, kind);
    if (!band) return;
    if (!bands.add(band)) {
      band->dropReference();
      return;
    }
    try {
      offsets.push_back(offset);
    } catch (const std::bad_alloc&) {
      // The offset could not be stored; removing the band keeps both lists the same length.
      bands.removeAt(bands.count() - 1);
    }
  };
  if (sizeFlags_ & kSizeSelection) {
    if (GSelection* selection = view_->getSelection()) {
      // Added first so that it is band 0, from which newRect_ is read below.
      if (object_) addBand(oldRect_, 0);
      if (CmIterator* it = selection->newSelectionIterator()) {
        while (!it->done()) {
          CmObject* o = it->next();
          URect r;
          if (o == object_ || !view_->getObjectBounds(o, r)) continue;
          // The distance from the main object's moving edge to this one's. With edges at 200 and
          // 260 it is 60, so when the pointer takes the first to 230, this band follows to 290.
          int32 offset = 0;
          if (sizeFlags_ & kLeft)
            offset = r.left - oldRect_.left;
          else if (sizeFlags_ & kRight)
            offset = r.right - oldRect_.right;
          addBand(r, offset);
        }
        delete it;
      }
    }
  } else {
    addBand(oldRect_, 0);
  }
  const auto bandAt = [&](int32 i) { return static_cast<URubberBand*>(bands.at(i)); };
  if (bands.count() > 0) bandAt(0)->getRect(newRect_);
  URect visible;
  view_->getVisibleRect(visible);
  for (int32 i = 0; i < bands.count(); ++i) bandAt(i)->draw();
  UPoint position(start_.h + offset_.h, start_.v + offset_.v);
  UPoint last = position;
  notifyPhase(position, kBegin, true);
  bool cancelled = false, scrolling = true;
  Capture capture(view_);
  while (poll()) {
    UPoint p = mouseInView();
    p.h += offset_.h;
    p.v += offset_.v;
    // Escape counts only with kEscapeCancels, a lost capture in any case.
    if (((sizeFlags_ & kEscapeCancels) && isEscapeDown()) || capture.lost()) {
      cancelled = true;
      break;
    }
    // The coordinate a single edge keeps is fixed before the scroll test, so that the
    // pointer beside the view along that coordinate does not scroll it.
    p = keepOtherCoordinate(p);
    // A margin of 10 around the point starts the scrolling before the pointer leaves the view:
    // with the visible right edge at 400, h 392 already gives a probe reaching 402.
    URect probe(p.h - 10, p.v - 10, p.h + 10, p.v + 10);
    if (scrolling && !visible.containsRect(probe)) {
      notifyStringFeedbackHooks(false, p);
      for (int32 i = 0; i < bands.count(); ++i) bandAt(i)->erase();
      if (view_->scrollRectVisible(probe))
        view_->getVisibleRect(visible);
      else
        scrolling = false;
      for (int32 i = 0; i < bands.count(); ++i) bandAt(i)->draw();
      notifyStringFeedbackHooks(true, p);
    }
    p = step(p);
    // Kept even when the point has not changed, because kEnd reports it after the loop.
    position = p;
    if (p == last) continue;
    // Text and cross-hair are taken off before the bands change. The cross-hair must be back
    // before kMove, which only moves it, while kMove itself draws the text again.
    notifyStringFeedbackHooks(false, p);
    notifyCrossHairHooks(false, p);
    for (int32 i = 0; i < bands.count(); ++i) {
      bandAt(i)->erase();
      bandAt(i)->track(UPoint(p.h + offsets[static_cast<size_t>(i)], p.v));
    }
    notifyCrossHairHooks(true, p);
    notifyPhase(p, kMove, true);
    last = p;
    scrolling = true;
  }
  if (capture.lost()) cancelled = true;
  for (int32 i = 0; i < bands.count(); ++i) bandAt(i)->erase();
  notifyPhase(position, kEnd, true);
  bands.removeAll();
  // Brings both deltas back to 0, so that a cancelled gesture leaves no size change behind.
  if (cancelled) newRect_ = oldRect_;
  return !cancelled;
}

// An unchanged rectangle sends nothing and still counts as success. The view's answer to the
// action is not passed on; false means that memory ran out.
bool GSizeManipulator::finish() {
  if (interpreter_ && interpreter_->interpret(this)) return true;
  URect now, old;
  getNewRect(now);
  getOldRect(old);
  if (now == old || !view_) return true;
  GAction* action = new (std::nothrow) GAction("Edit", "Size");
  auto* newSize = new (std::nothrow) URect(now);
  auto* oldSize = new (std::nothrow) URect(old);
  if (!action || !newSize || !oldSize) {
    if (action) action->dropReference();
    if (newSize) newSize->dropReference();
    if (oldSize) oldSize->dropReference();
    return false;
  }
  // The true hands the rectangle's reference to the action, so neither size is dropped here
  // afterwards.
  action->setObject("NewSize", newSize, true);
  action->setObject("OldSize", oldSize, true);
  if (sizeFlags_ & kAlternative) action->setInt("Alternative", 1);
  // Asked at this moment, so the keys held when the gesture finishes decide, not those held while
  // dragging.
  if (!isSnappingEnabled()) action->setInt("No Snapping", 1);
  if (object_) action->setObject("Object", object_, false);
  if (additional_.count() > 0) action->setObject("Additional Objects", &additional_, false);
  if (sizeFlags_ & kSizeSelection) action->setInt("SizeSelection", 1);
  if (!limit_.isEmpty())
    if (auto* max = new (std::nothrow) URect(limit_)) action->setObject("MaxSize", max, true);
  sendAction(view_, action);
  // The list is a member of this manipulator; an action kept by its receiver must not go on
  // pointing to it.
  action->removeAttribute("Additional Objects");
  action->dropReference();
  return true;
}

// ---- GLineManipulator

GLineManipulator::GLineManipulator(GViewer* view, const UPoint& start)
    : GManipulator(view, start), end_(start) {}

// When both ends have the same h, the start counts as left and the end as right. With start (50,
// 10) and end (20, 40), the left point is (20, 40).
UPoint GLineManipulator::getLeftPoint() const { return end_.h < start_.h ? end_ : start_; }
UPoint GLineManipulator::getRightPoint() const { return end_.h < start_.h ? start_ : end_; }

UPoint GLineManipulator::keepInside(UPoint p, const URect& visible) const {
  clampInto(p.h, visible.left, visible.right);
  clampInto(p.v, visible.top, visible.bottom);
  // A limit with neither width nor height means none. It is applied after the visible area and so
  // wins: with the view ending at 300 and a limit from 320 to 400, h 350 becomes 300 and then 320.
  if (limit_.getWidth() > 0 || limit_.getHeight() > 0) {
    clampInto(p.h, limit_.left, limit_.right);
    clampInto(p.v, limit_.top, limit_.bottom);
  }
  return p;
}

bool GLineManipulator::track() {
  if (!view_) return false;
  URect visible;
  view_->getVisibleRect(visible);
  notifyPhase(start_, kBegin, true);
  // The gesture also works without a band, only with no line on the screen.
  auto* band = new (std::nothrow) URubberBand(view_, URect(end_.h, end_.v, end_.h + 2, end_.v + 2),
                                              UPoint(0, 0), URubberBand::kLine);
  if (band) band->draw();
  Capture capture(view_);
  bool cancelled = false;
  // The body runs before the first poll, so end_ is taken from the mouse at least once, even for a
  // short click.
  do {
    if (capture.lost()) {
      cancelled = true;
      break;
    }
    UPoint p = mouseInView();
    p.h += offset_.h;
    p.v += offset_.v;
    if (!visible.pointInside(p)) {
      if (band) band->erase();
      if (view_->scrollPointVisible(p)) view_->getVisibleRect(visible);
    }
    end_ = keepInside(p, visible);
    if (band) band->track(end_);
    notifyPhase(end_, kMove, true);
  } while (poll());
  if (capture.lost()) cancelled = true;
  if (band) {
    band->erase();
    band->dropReference();
  }
  notifyPhase(end_, kEnd, true);
  // Both ends are equal again, so finish() finds no line to send unless an interpreter takes it.
  if (cancelled) end_ = start_;
  return !cancelled;
}

bool GLineManipulator::finish() {
  if (interpreter_ && interpreter_->interpret(this)) return true;
  const UPoint left = getLeftPoint(), right = getRightPoint();
  if (left == right || !view_) return true;
  GAction* action = new (std::nothrow) GAction("Edit", "LineManipulation");
  auto* start = new (std::nothrow) UPoint(left);
  auto* end = new (std::nothrow) UPoint(right);
  if (action && start && end) {
    // Passed with false, the points stay this method's own: they are taken out of the action after
    // sending and dropped below, which also covers the case where only some of the objects could
    // be made.
    action->setObject("Start", start, false);
    action->setObject("End", end, false);
    sendAction(view_, action);
    action->removeAttribute("End");
    action->removeAttribute("Start");
  }
  if (start) start->dropReference();
  if (end) end->dropReference();
  if (action) action->dropReference();
  return true;
}
