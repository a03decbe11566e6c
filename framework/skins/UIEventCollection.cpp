/*
 * Turns mouse movement and clicks in a window into event handlers starting and stopping on the
 * views under the pointer. A view is the key to one entry with a slot per event, and an entry has
 * at most one active handler, which gives way when another event of that view starts its own.
 * Handlers play an animation or run a skin script; an animation reports back when it ends so that
 * its entry can let go of it. The hovered view and entry are kept without references, so a view
 * must be forgotten here when it is destroyed.
 */
#include "UIEventCollection.h"
#include "CmAssociation.h"
#include "FClass.h"
#include "UAnimation.h"
#include "UIDescription.h"
#include "UDesktop.h"
#include "UView.h"
#include "UWindow.h"
#include <cstring>

namespace {
// These creators are handed to the class definitions below, so each class needs a default
// constructor. They give null without memory.
CmObject* newHandler() { return new (std::nothrow) UIEventHandler; }
CmObject* newEntry() { return new (std::nothrow) UIEventEntry; }
CmObject* newCollection() { return new (std::nothrow) UIEventCollection; }
CmObject* newAnimationExecutor() { return new (std::nothrow) UAnimationExecutor; }
CmObject* newScriptExecutor() { return new (std::nothrow) UIScriptExecutor; }

// The program's collection; null before its first use and after its end at exit (a view
// destroyed then has nothing to forget).
UIEventCollection* gCollection = nullptr;
} // namespace

CM_DEFINE_CLASS(UIEventHandler, CmObject, newHandler, 0)
CM_DEFINE_CLASS(UIEventEntry, CmObject, newEntry, 0)
CM_DEFINE_CLASS(UIEventCollection, CmObject, newCollection, 0)
CM_DEFINE_CLASS(UAnimationExecutor, UIEventHandler, newAnimationExecutor, 0)
CM_DEFINE_CLASS(UIScriptExecutor, UIEventHandler, newScriptExecutor, 0)

// UIEventHandler -------------------------------------------------------------------------

void UIEventHandler::detach() {
  // Only the handler that is still active clears the entry. If B has already replaced A, a late
  // end message to A leaves B active.
  if (entry_ && entry_->getActive() == this) entry_->clearActive();
}

// UIEventEntry ---------------------------------------------------------------------------

const char* const UIEventEntry::kEventNames[kEventCount] = {
    "onMouseover", "onMouseout", "onMousedown", "onMouseup", "onSwitchon", "onSwitchoff"};

// The index is the position in kEventNames, so "onMouseup" gives 3 and reordering the table
// changes the results. Case matters.
int32 UIEventEntry::eventIndex(const char* name) {
  if (!name) return kNone;
  for (int32 i = 0; i < kEventCount; ++i)
    if (std::strcmp(name, kEventNames[i]) == 0) return i;
  return kNone;
}

// The copy shares the handlers and takes a reference to each, but their back pointers are left as
// they were, not turned to the copy.
UIEventEntry::UIEventEntry(const UIEventEntry& other) : CmObject(other) {
  for (int32 i = 0; i < kEventCount; ++i) {
    handlers_[i] = other.handlers_[i];
    if (handlers_[i]) handlers_[i]->addReference();
  }
}

UIEventEntry::~UIEventEntry() {
  for (UIEventHandler*& handler : handlers_) {
    if (!handler) continue;
    // A handler can outlive this entry through another reference, and may point back to a
    // different entry, so only a pointer to this one is cleared.
    if (handler->getEntry() == this) handler->setEntry(nullptr);
    handler->dropReference();
    handler = nullptr;
  }
}

// An event without a handler asks the active one to end gently and leaves it in active_ until it
// detaches itself. A different handler stops the active one at once, while the same handler is
// started again without a stop. The result is true in every case.
bool UIEventEntry::activate(int32 index) {
  UIEventHandler* handler = getHandler(index);
  if (!handler) {
    if (active_) active_->stop(false);
    return true;
  }
  if (active_ && active_ != handler) active_->stop(true);
  active_ = handler;
  handler->start();
  return true;
}

// Takes over the caller's reference, and drops it when the index is out of range.
void UIEventEntry::setHandler(int32 index, UIEventHandler* handler) {
  if (index < 0 || index >= kEventCount) {
    if (handler) handler->dropReference();
    return;
  }
  UIEventHandler* old = handlers_[index];
  handlers_[index] = handler;
  if (handler) handler->setEntry(this);
  if (old && old != handler) {
    // active_ holds no reference of its own, so it must be cleared before the drop below, which
    // may delete the old handler.
    if (active_ == old) active_ = nullptr;
    if (old->getEntry() == this) old->setEntry(nullptr);
    old->dropReference();
  }
}

UIEventHandler* UIEventEntry::getHandler(int32 index) const {
  return index >= 0 && index < kEventCount ? handlers_[index] : nullptr;
}

// UIEventCollection ----------------------------------------------------------------------

UIEventCollection::UIEventCollection(const UIEventCollection& other)
    : CmObject(other), hoveredView_(other.hoveredView_) {
  for (int32 i = 0; i < other.entries_.count(); ++i) {
    auto* association = static_cast<CmAssociation*>(other.entries_.at(i));
    auto* entry = static_cast<UIEventEntry*>(association->getValue());
    auto* copy = entry ? static_cast<UIEventEntry*>(entry->clone()) : nullptr;
    if (!copy) continue;
    if (!entries_.addAssociation(association->getKey(), copy)) {
      copy->dropReference();
      continue;
    }
    // The hovered entry is carried over as its copy, because the other collection's entry may be
    // deleted independently of this one.
    if (entry == other.hoveredEntry_) hoveredEntry_ = copy;
  }
}

UIEventCollection::~UIEventCollection() {
  if (this == gCollection) gCollection = nullptr;
  while (entries_.count() > 0) {
    auto* association = static_cast<CmAssociation*>(entries_.at(0));
    CmObject* entry = association->getValue();
    // Without the break, a failed removal would leave the count unchanged and the loop would never
    // end.
    if (!entries_.remove(association->getKey())) break;
    if (entry) entry->dropReference();
  }
}

UIEventCollection& UIEventCollection::get() {
  static UIEventCollection collection;
  if (!gCollection) gCollection = &collection;
  return collection;
}

UIEventCollection* UIEventCollection::existing() { return gCollection; }

bool UIEventCollection::anyHandlers() { return gCollection && gCollection->countEntries() > 0; }

void UIEventCollection::forgetView(UView* view) {
  if (gCollection) gCollection->viewDestroyed(view);
}

UIEventEntry* UIEventCollection::getEntry(UView* view) const {
  return view ? static_cast<UIEventEntry*>(entries_.valueFor(view)) : nullptr;
}

// The handler's reference is used up on every path, failures included. A null handler empties the
// slot, and for a view without an entry it succeeds without making one.
bool UIEventCollection::setHandler(UView* view, int32 index, UIEventHandler* handler) {
  if (!view || index < 0 || index >= UIEventEntry::kEventCount) {
    if (handler) handler->dropReference();
    return false;
  }
  UIEventEntry* entry = getEntry(view);
  if (!entry) {
    if (!handler) return true;
    entry = new (std::nothrow) UIEventEntry;
    if (!entry || !entries_.addAssociation(view, entry)) {
      if (entry) entry->dropReference();
      handler->dropReference();
      return false;
    }
  }
  entry->setHandler(index, handler);
  return true;
}

// True says that the view has an entry, not that a handler was started.
bool UIEventCollection::fire(UView* view, int32 index) {
  UIEventEntry* entry = getEntry(view);
  return entry && entry->activate(index);
}

bool UIEventCollection::hasHandlers(UView* view) const { return getEntry(view) != nullptr; }

UIEventHandler* UIEventCollection::getHandler(UView* view, int32 index) const {
  UIEventEntry* entry = getEntry(view);
  return entry ? entry->getHandler(index) : nullptr;
}

bool UIEventCollection::blockedByModal(UWindow* window) {
  UWindow* modal = UDesktop::get().getFrontWindowOfPlane1();
  return modal && modal != window;
}

// True when the point hits an attached view. Moving from view A with an entry to a plain view B
// sends A its out event and leaves hoveredEntry_ null, so going on from B sends no out event.
// Further moves inside B change nothing.
bool UIEventCollection::mouseMoved(UWindow* window, const UPoint& point) {
  if (!window || blockedByModal(window)) return false;
  UView* view = window->findViewAt(point, true);
  if (!view) return false;
  const bool attached = view->isAttached();
  if (!attached || view == hoveredView_) return attached;
  if (hoveredEntry_) {
    UIEventEntry* left = hoveredEntry_;
    // Cleared before the call because the handler may run a script; a nested move then cannot send
    // the same entry a second out event.
    hoveredEntry_ = nullptr;
    left->activate(UIEventEntry::kMouseOut);
  }
  hoveredView_ = view;
  bool result = attached;
  if (UIEventEntry* entry = getEntry(view)) {
    result = entry->activate(UIEventEntry::kMouseOver);
    hoveredEntry_ = entry;
  }
  return result;
}

// Depth first, so the innermost entry wins and a subview without one falls back to its nearest
// ancestor with one. The starting view's own entry is not considered. When a subview yields
// nothing, the next sibling under the point is tried.
UIEventEntry* UIEventCollection::findEntryAt(UView* view, const UPoint& local) const {
  const int32 n = view->countSubviews();
  for (int32 i = 0; i < n; ++i) {
    UView* sub = view->getSubview(i);
    if (!sub || !sub->isAttached() || !sub->getFrame().pointInside(local)) continue;
    // Converted in a copy, since the following siblings still need the point in this view's
    // coordinates.
    UPoint inner = local;
    sub->parentToLocal(inner);
    if (UIEventEntry* found = findEntryAt(sub, inner)) return found;
    if (UIEventEntry* own = getEntry(sub)) return own;
  }
  return nullptr;
}

void UIEventCollection::press(UWindow* window, const UPoint& point, int32 index) {
  if (!window || blockedByModal(window)) return;
  // The handler of the event starts (stopping another active one); without one, the
  // active handler's event has ended.
  if (UIEventEntry* entry = findEntryAt(window, point)) entry->activate(index);
}

void UIEventCollection::mousePressed(UWindow* window, const UPoint& point) {
  press(window, point, UIEventEntry::kMouseDown);
}

void UIEventCollection::mouseReleased(UWindow* window, const UPoint& point) {
  press(window, point, UIEventEntry::kMouseUp);
}

void UIEventCollection::viewDestroyed(UView* view) {
  if (!view) return;
  if (view == hoveredView_) {
    // A stale pointer would make a new view at the same address look already hovered, and its over
    // event would be skipped.
    hoveredView_ = nullptr;
    hoveredEntry_ = nullptr;
  }
  UIEventEntry* entry = getEntry(view);
  if (!entry) return;
  if (entry == hoveredEntry_) hoveredEntry_ = nullptr;
  if (entries_.remove(view)) entry->dropReference();
}

// UAnimationExecutor ---------------------------------------------------------------------

UAnimationExecutor::UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap)
    : animation_(animation), bitmap_(bitmap) {
  if (animation_) {
    animation_->addReference();
    // As a dependent of the animation, the executor learns of its end through update.
    animation_->addDependent(this);
  }
}

UAnimationExecutor::UAnimationExecutor(const UAnimationExecutor& other)
    : UIEventHandler(other), animation_(other.animation_), bitmap_(other.bitmap_) {
  if (animation_) {
    animation_->addReference();
    animation_->addDependent(this);
  }
}

UAnimationExecutor::~UAnimationExecutor() {
  if (!animation_) return;
  // Removed before the stop, so that no message from stopping reaches an executor that is being
  // destroyed.
  animation_->removeDependent(this);
  // The animation's view goes with this executor's entry: its timer must not tick on.
  animation_->stop();
  animation_->dropReference();
}

void UAnimationExecutor::start() {
  if (!animation_) return;
  animation_->start();
  if (bitmap_) bitmap_->setAnimation(animation_);
}

// The bitmap is not touched here; it gives up the animation in update.
void UAnimationExecutor::stop(bool interrupted) {
  if (!animation_) return;
  if (interrupted)
    animation_->stop();
  else
    animation_->requestStop();
}

// Whatever the message value, one from the animation counts as its end. Messages from other
// objects go to the base class.
void UAnimationExecutor::update(CmObject* changedObject, int32 message) {
  if (!animation_ || changedObject != animation_) {
    UIEventHandler::update(changedObject, message);
    return;
  }
  if (bitmap_) bitmap_->setAnimation(nullptr);
  animation_->redrawView(false);
  detach();
}

// UIScriptExecutor -----------------------------------------------------------------------

UIScriptExecutor::UIScriptExecutor(CmObject* script, UView* view) : script_(script), view_(view) {
  if (script_) script_->addReference();
}

UIScriptExecutor::UIScriptExecutor(const UIScriptExecutor& other)
    : UIEventHandler(other), script_(other.script_), view_(other.view_) {
  if (script_) script_->addReference();
}

UIScriptExecutor::~UIScriptExecutor() {
  if (script_) script_->dropReference();
}

// Without a run hook nothing happens. The hook's result is ignored, and start does not detach, so
// the executor stays its entry's active handler afterwards.
void UIScriptExecutor::start() {
  const UIDescription::ScriptHooks& hooks = UIDescription::getScriptHooks();
  if (script_ && hooks.run) hooks.run(script_, view_);
}
