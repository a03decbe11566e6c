/*
 * Tracks one drag from start to drop. The calls come as enterWindow, trackOver for each mouse
 * move, then dropAt or leaveWindow. trackOver keeps the target view while the mouse stays inside
 * it, otherwise forgets it and searches the window's views again, and leaves its findings in the
 * flags, which dropAt relies on. Feedback belongs to the current target and is deleted when that
 * target is forgotten.
 */
#include "UDragPack.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UView.h"
#include "UWindow.h"
#include <cstdlib>
#include <new>

namespace {
UDragPack* gCurrent = nullptr;
bool gResolvePaths = false;

CmObject* newDragPack() { return new (std::nothrow) UDragPack; }
} // namespace

// Registered under the root class, as the drag packs always were; isTypeOf still answers
// for the data package.
FClass UDragPack::classRecord("UDragPack", &CmObject::classRecord, newDragPack, sizeof(UDragPack),
                              0);
FClass* UDragPack::getClass() const { return &UDragPack::classRecord; }
bool UDragPack::isA(const char* className) const { return CmSameClassName(className, "UDragPack"); }
const char* UDragPack::getClassName() const { return "UDragPack"; }
bool UDragPack::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UDragPack") || UDataPackage::isTypeOf(className);
}

UDragPack* UDragPack::getCurrent() { return gCurrent; }
void UDragPack::setResolvePaths(bool on) { gResolvePaths = on; }
bool UDragPack::getResolvePaths() { return gResolvePaths; }

UDragPack::UDragPack() { gCurrent = this; }

// Becomes the current package before the platform part starts. Until setItemRect is called the
// item rectangle is 20 by 20 at the origin, so the grab offset equals the start position.
UDragPack::UDragPack(CmObject* selection, UView* sourceView, int32 options)
    : sourceView_(sourceView) {
  if (options & kOptionAxis1) flags_ |= kAxisOption1;
  if (options & kOptionAxis2) flags_ |= kAxisOption2;
  if (options & kOptionAlwaysConstrain) flags_ |= kAlwaysConstrain;
  if (options & kOptionModifiersCopy) flags_ |= kModifiersCopy;
  gCurrent = this;
  IViewServices::get().getMousePosition(startPosition_);
  currentPosition_ = startPosition_;
  startInSource_ = startPosition_;
  if (sourceView_) sourceView_->screenToView(startInSource_);
  grabOffset_ = UPoint(startPosition_.h - itemRect_.left, startPosition_.v - itemRect_.top);
  platformStart();
  if (selection) add(selection);
}

UDragPack::~UDragPack() {
  platformEnd();
  delete feedback_;
  delete callback_;
  // A newer package may have become current meanwhile; it must stay so.
  if (gCurrent == this) gCurrent = nullptr;
}

void UDragPack::setItemRect(const URect& r) {
  itemRect_ = r;
  // A start at (120, 80) with a rectangle whose corner is (100, 70) gives (20, 10).
  grabOffset_ = UPoint(startPosition_.h - r.left, startPosition_.v - r.top);
}

// Setting the same feedback again must do nothing, or it would be deleted while in use. The shown
// state is saved first because hideFeedback clears it.
void UDragPack::setFeedback(IDragFeedback* feedback) {
  if (feedback == feedback_) return;
  const bool shown = (flags_ & kFeedbackShown) != 0;
  if (shown) hideFeedback();
  delete feedback_;
  feedback_ = feedback;
  if (shown) showFeedback();
}

void UDragPack::setModifierCallback(IDragModifierCallback* callback) {
  if (callback == callback_) return;
  delete callback_;
  callback_ = callback;
}

int32 UDragPack::doDragDrop() { return platformRun(); }

int32 UDragPack::handleMessage(FMessage& message) { return message.getId() == 1000 ? 1 : 0; }

void UDragPack::showFeedback() {
  if (feedback_ && targetView_) feedback_->show(this, targetView_);
  // Set even without a feedback, so that one supplied later by setFeedback appears at once.
  setFlag(kFeedbackShown, true);
}

void UDragPack::hideFeedback() {
  if (!(flags_ & kFeedbackShown)) return;
  if (feedback_ && targetView_) feedback_->hide(this, targetView_);
  setFlag(kFeedbackShown, false);
}

// The order matters: a drag from outside is always a copy, a package without kModifiersCopy is
// always a move, and only then do the callback or else Alt decide.
bool UDragPack::isCopy(int32 modifiers) {
  if (flags_ & kFromOutside) return true;
  if (!(flags_ & kModifiersCopy)) return false;
  if (callback_) return callback_->isCopy(modifiers);
  return (modifiers & kAlt) != 0;
}

void UDragPack::enterWindow(UView* window) { dragWindow_ = window; }

// The target pointer is cleared last, because the leave call and hideFeedback still need it. The
// point passed is (0, 0), not the mouse position.
void UDragPack::forgetTarget() {
  if (!targetView_) return;
  UPoint p(0, 0);
  targetView_->onDragLeave(p, this);
  hideFeedback();
  delete feedback_;
  feedback_ = nullptr;
  setFlag(kAccepts | kFixX | kFixY, false);
  targetView_ = nullptr;
}

// Asks a view before its subviews, so a view that takes part hides those inside it. Subviews are
// tried from last to first, each with the point in its own coordinates.
UView* UDragPack::findTarget(UView* view, const UPoint& local) {
  if (!view || !view->isVisible() || !view->isEnabled()) return nullptr;
  URect visible;
  if (!view->getVisibleRect(visible) || !visible.pointInside(local)) return nullptr;
  UPoint p = local;
  if (view->onDragEnter(p, this)) return view;
  for (int32 i = view->countSubviews() - 1; i >= 0; --i) {
    UView* sub = view->getSubview(i);
    if (!sub) continue;
    UPoint q = local;
    sub->parentToLocal(q);
    if (UView* found = findTarget(sub, q)) return found;
  }
  return nullptr;
}

int32 UDragPack::trackOver(const UPoint& screen, int32 modifiers) {
  IViewServices::get().setModifierFlags(modifiers);
  UPoint position = screen;
  if (targetView_) {
    UPoint local = screen;
    targetView_->screenToView(local);
    URect visible;
    const bool inside = targetView_->getVisibleRect(visible) && visible.pointInside(local) &&
                        dragWindow_ &&
                        (targetView_ == dragWindow_ || targetView_->isDescendantOf(dragWindow_));
    if (inside) {
      // One axis inside the source view.
      if ((flags_ & (kAxisOption1 | kAxisOption2)) && isSourceView(targetView_)) {
        const bool constrained =
            (flags_ & kAlwaysConstrain) ||
            (callback_ ? callback_->constrain(modifiers) : (modifiers & kCtrl) != 0);
        // With this flag the axis is chosen afresh at each move; otherwise the first choice holds
        // until the constraint ends.
        if (flags_ & kAlwaysConstrain) setFlag(kFixX | kFixY, false);
        if (constrained) {
          if (!(flags_ & (kFixX | kFixY))) {
            const int32 dh = std::abs(local.h - startInSource_.h);
            const int32 dv = std::abs(local.v - startInSource_.v);
            // A movement of 12 across and 5 down fixes the vertical coordinate; equal distances
            // fix the horizontal one.
            setFlag(dv < dh ? kFixY : kFixX, true);
          }
          // The start point is turned back into screen coordinates, so the feedback position is
          // held to the same axis as the local point.
          UPoint start = startInSource_;
          targetView_->localToScreen(start);
          if (flags_ & kFixY) {
            local.v = startInSource_.v;
            position.v = start.v;
          } else {
            local.h = startInSource_.h;
            position.h = start.h;
          }
        } else {
          setFlag(kFixX | kFixY, false);
        }
      }
      const bool accepts = targetView_->canDrop(local, this);
      setFlag(kAccepts, accepts);
      if (accepts) {
        if (flags_ & kFeedbackShown) {
          if (feedback_ && (position.h != currentPosition_.h || position.v != currentPosition_.v)) {
            // Stored before the call, so a feedback that asks the package sees the new position.
            currentPosition_ = position;
            feedback_->move(this, targetView_, position);
          }
        } else {
          currentPosition_ = position;
          showFeedback();
        }
      } else {
        hideFeedback();
      }
      currentPosition_ = position;
    } else {
      // Clears the target, so the search below runs in this same call.
      forgetTarget();
    }
  }
  if (!targetView_ && dragWindow_) {
    UPoint local = screen;
    dragWindow_->screenToView(local);
    targetView_ = findTarget(dragWindow_, local);
    if (targetView_) {
      UPoint p = screen;
      targetView_->screenToView(p);
      setFlag(kAccepts, targetView_->canDrop(p, this));
      currentPosition_ = screen;
      if (acceptsDrop()) showFeedback();
    }
  }
  if (!acceptsDrop()) return kNothing;
  if (!targetView_ || (flags_ & kFromOutside)) return kCopied;
  const bool copy = isCopy(modifiers);
  // A modifier change alone also reaches the feedback, at an unchanged position; kCopying is
  // already updated by then.
  if (copy != ((flags_ & kCopying) != 0) || modifiers != lastModifiers_) {
    setFlag(kCopying, copy);
    lastModifiers_ = modifiers;
    if (feedback_ && targetView_) feedback_->move(this, targetView_, currentPosition_);
  }
  return copy ? kCopied : kMoved;
}

int32 UDragPack::dropAt(const UPoint& screen) {
  int32 answer = kNothing;
  if (acceptsDrop() && targetView_) {
    UPoint local = screen;
    targetView_->screenToView(local);
    // Applies the axis fixed during tracking, so the drop lands where the feedback was shown.
    if (flags_ & (kFixX | kFixY)) {
      if (flags_ & kFixY)
        local.v = startInSource_.v;
      else
        local.h = startInSource_.h;
    }
    hideFeedback();
    answer = targetView_->drop(local, this);
    // An answer outside 0 to 2, such as 7, counts as no drop.
    if (answer < kNothing || answer > kCopied) answer = kNothing;
    result_ = answer;
    if (answer != kNothing)
      if (UWindow* w = targetView_->getWindow()) w->bringToFront();
  }
  // After a drop, too, the target gets its leave call; the stored result stays readable.
  leaveWindow();
  return answer;
}

void UDragPack::leaveWindow() {
  forgetTarget();
  dragWindow_ = nullptr;
  setFlag(kAccepts, false);
}
