// The editing side of GViewer: tools, presses turned into manipulations, the tool's view of
// the modifier keys, the edit unit the viewer joins, the cross-hair, and drops of the own
// selection as "Move" or "Duplicate" actions.
#include "FMessage.h"
#include "GAction.h"
#include "GDragFeedback.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "GManipulator.h"
#include "GSelection.h"
#include "GTool.h"
#include "GView.h"
#include "IViewServices.h"
#include "UCrossHairCursor.h"
#include "UCursor.h"
#include "UConverter.h"
#include "UDragPack.h"
#include "UKeyCode.h"
#include "UScrollView.h"
#include "UWindow.h"
#include <new>

namespace {
// The modifier keys' key numbers and the tool's bits for them.
int32 modifierBitOfKey(int32 key) {
  // Zero stands for any other key, and trackModifierKey() ignores it.
  switch (key) {
    case 54: return IViewServices::kShift;
    case 55: return IViewServices::kCtrl;
    case 56: return IViewServices::kAlt;
    default: return 0;
  }
}

bool isCrossHairEnabled() { return UCrossHairSettings::get().enabled; }
} // namespace

GViewer::~GViewer() {
  if (selection_) {
    // Notification is switched off first, so that taking the selection apart doesn't call back
    // into a viewer being destroyed. The selection's viewer is cleared only if it still is this
    // one.
    selection_->setNotify(false);
    if (selection_->getViewer() == this) selection_->setViewer(nullptr);
    selection_->dropReference();
    selection_ = nullptr;
  }
  if (tool_) {
    // Others may still hold the tool, so its pointer to this view is cleared before the reference
    // goes.
    tool_->setView(nullptr);
    tool_->dropReference();
    tool_ = nullptr;
  }
  // The cursor is dropped without hide(), which would ask this view to redraw.
  if (crossHair_) crossHair_->dropReference();
  crossHair_ = nullptr;
}

GViewer* GViewer::findParentViewer() const {
  // The walk starts at the parent itself: a viewer placed straight into another has it as
  // its outer viewer.
  return static_cast<GViewer*>(findAncestorOfClass("GViewer"));
}

// Passes the unit down through sub-views that are viewers themselves, each repeating the step for
// its own. Null takes the whole chain out of the unit.
void GViewer::setEditUnit(GEditUnitController* unit) {
  editUnit_ = unit;
  for (int32 i = 0; i < countSubviews(); ++i)
    if (auto* sub = static_cast<GViewer*>(CmObjectCast("GViewer", getSubview(i))))
      sub->setEditUnit(unit);
}

GEditController* GViewer::getEditController() const {
  return editUnit_ ? editUnit_->getOwner() : nullptr;
}

// A viewer without a tool borrows that of the nearest outer viewer that has one, so a tool set on
// the outermost viewer serves the nested ones too.
GTool* GViewer::getTool() const {
  if (tool_) return tool_;
  GViewer* parent = findParentViewer();
  return parent ? parent->getTool() : nullptr;
}

void GViewer::setTool(GTool* tool) {
  bool replace = false;
  // The kinds are bit sets, and zero means the tool makes no demand. With tool kinds 2 and
  // selection kind 1 the common bits are 0, so the selection is emptied and replaced; with tool
  // kinds 3 it stays.
  if (tool && selection_ && tool->getSelectionKinds() != 0 &&
      (tool->getSelectionKinds() & selection_->getKind()) == 0) {
    // Both announcements come before removeAll(), while the selected objects can still be looked
    // up.
    selection_->willClear();
    selectionWillChange(selection_);
    selection_->removeAll();
    replace = true;
  }
  if (tool_) {
    // The outgoing tool's cross-hair is hidden while that tool is still the current one.
    if (tool_->hasToolFlag(GTool::kShowsCrossHair)) hideCrossHair();
    tool_->setView(nullptr);
    tool_->dropReference();
  }
  tool_ = tool;
  if (replace) {
    selection_->setNotify(false);
    selection_->dropReference();
    selection_ = nullptr;
  }
  if (tool_) {
    setWantsFocus(true);
    tool_->addReference();
    tool_->setView(this);
  }
  // Created last, when the new tool is installed and knows its view.
  if (replace) selection_ = createSelection();
}

// Makes no manipulator here but hands the question to the viewer under the point, with the point
// converted through window coordinates. Null sends onMouseDown() on to the tool's own
// createManipulator().
GManipulator* GViewer::findManipulator(GTool* tool, const UPoint& p) {
  UView* under = findViewAt(p, false);
  auto* sub = static_cast<GViewer*>(CmObjectCast("GViewer", under));
  if (!sub || sub == this) return nullptr;
  UPoint local = p;
  localToWindow(local);
  sub->windowToLocal(local);
  return sub->findManipulator(tool, local);
}

bool GViewer::onMouseDown(const UPoint& p) {
  GTool* tool = getTool();
  // Without a tool the press goes to the sub-views as in any view.
  if (!tool) return GView::onMouseDown(p);
  GManipulator* manipulator = findManipulator(tool, p);
  if (!manipulator) manipulator = tool->createManipulator(this, p);
  if (!manipulator) return false;
  GEditController* controller = getEditController();
  // Decided once, so that the calls with true and false around track() stay paired.
  const bool bracket = manipulator->notifiesController() && controller;
  if (bracket) controller->setManipulating(true);
  const bool completed = manipulator->track();
  if (bracket) controller->setManipulating(false);
  // The manipulator may have ended up in another view, which then finishes the work and gets the
  // closing message.
  GViewer* target = manipulator->getView() ? manipulator->getView() : this;
  bool result = true;
  // A completed manipulation is offered to one handler after another: its interpreter if it has
  // one, and otherwise the target viewer, then the tool if the viewer declines. One that was not
  // completed changes nothing, yet the press counts as handled.
  if (completed) {
    if (GInterpreter* interpreter = manipulator->getInterpreter())
      result = interpreter->interpret(manipulator);
    else if (!(result = target->finishManipulation(manipulator)))
      result = tool->applyManipulation(manipulator);
  }
  // Dropping the manipulator may release what keeps the target alive, so the target is held until
  // it has handled the message.
  target->addReference();
  manipulator->dropReference();
  FMessage finished("ManipulatorFinished");
  target->handleMessage(finished);
  target->dropReference();
  return result;
}

bool GViewer::onMouseUp(const UPoint&) { return false; }

bool GViewer::onMouseEnter(const UPoint& p) {
  GTool* tool = getTool();
  if (!tool) return GView::onMouseEnter(p);
  // Keys may have changed while the mouse was elsewhere, so the state is read afresh instead of
  // continuing from the last one.
  tool->setModifierState(IViewServices::get().getModifierFlags() & 7);
  // The controller takes over the cursor's reference.
  if (UCursor* cursor = tool->getCursor(p)) setCursor(cursor);
  if (tool->hasToolFlag(GTool::kShowsCrossHair) && isCrossHairEnabled())
    showCrossHair(p, nullptr);
  else if (crossHair_)
    hideCrossHair();
  return true;
}

bool GViewer::onMouseMove(const UPoint& p) {
  GTool* tool = getTool();
  if (!tool) return GView::onMouseMove(p);
  tool->onMouseOver(p, true);
  // The controller takes over the cursor's reference.
  if (UCursor* cursor = tool->getCursor(p)) setCursor(cursor);
  // A move only shifts a cross-hair that exists; creating one is left to onMouseEnter().
  if (crossHair_) moveCrossHair(p, nullptr);
  return true;
}

bool GViewer::onMouseLeave(const UPoint& p) {
  GTool* tool = getTool();
  if (!tool) return GView::onMouseLeave(p);
  tool->setModifierState(0);
  tool->onMouseOver(p, false);
  if (crossHair_) hideCrossHair();
  return true;
}

// Only a tool set on this very viewer is tracked, not one borrowed from an outer viewer. The
// result tells whether the state changed, but the key handlers ignore it, so that the key still
// reaches the base class.
bool GViewer::trackModifierKey(int32 event, bool down) {
  const int32 bit = modifierBitOfKey(keyCode(event));
  if (!bit || !tool_) return false;
  const int32 before = tool_->getModifierState();
  const int32 after = down ? (before | bit) : (before & ~bit);
  // A held key that repeats leaves the bits as they are and needs no further work.
  if (after == before) return false;
  tool_->setModifierState(after);
  URect visible;
  getVisibleRect(visible);
  const UPoint mouse = getMouseLocation();
  // Replays a move at the present position, so that the cursor and the cross-hair follow the new
  // state although the mouse stands still.
  if (visible.pointInside(mouse)) onMouseMove(mouse);
  return true;
}

bool GViewer::onKeyDown(int32 event) {
  trackModifierKey(event, true);
  return GView::onKeyDown(event);
}

bool GViewer::onKeyUp(int32 event) {
  trackModifierKey(event, false);
  return GView::onKeyUp(event);
}

void GViewer::onFocusGained() {
  GView::onFocusGained();
  if (!editUnit_) return;
  editUnit_->makeCurrent();
  editUnit_->bringViewToFront(this);
}

bool GViewer::onAttached(UView* parent) {
  // Fetched before the base class runs, so its attach handling already sees the window's
  // controller.
  if (UWindow* window = getWindow()) controller_ = window->getController();
  const bool result = GView::onAttached(parent);
  // A unit set earlier is kept. Otherwise a nested viewer takes over the outer viewer's unit, and
  // only a viewer with no outer one joins through the edit frame. If the outer viewer has no unit
  // yet, setEditUnit() can bring it down later.
  if (!editUnit_) {
    if (GViewer* outer = findParentViewer()) {
      if (outer->getEditUnit()) setEditUnit(outer->getEditUnit());
    } else if (auto* frame = static_cast<GEditFrame*>(findAncestorOfClass("GEditFrame"))) {
      if (GEditUnitController* unit = frame->getUnit()) unit->addView(this);
    }
  }
  return result;
}

bool GViewer::onDetached(UView* parent) {
  // The unit lets go of the viewer while it is still attached.
  if (editUnit_) editUnit_->removeView(this);
  return GView::onDetached(parent);
}

// ---- Cross-hair

bool GViewer::adjustCrossHairPoint(UPoint& p, GManipulator* manipulator) {
  snapPoint(p, manipulator);
  return true;
}

void GViewer::drawCrossHair(const URect& r) {
  if (crossHair_) crossHair_->draw(r);
}

// Only the outermost viewer carries a cross-hair, so a nested one returns 1. The verticalOnly
// choice counts just when the cursor is created; an existing cursor keeps its own.
int32 GViewer::showCrossHair(const UPoint& p, GManipulator* manipulator, bool verticalOnly,
                             bool quiet) {
  if (findParentViewer()) return 1;
  if (!crossHair_) {
    crossHair_ = new (std::nothrow) UCrossHairCursor(this, verticalOnly);
    if (!crossHair_) return 0;
  }
  UPoint at = p;
  adjustCrossHairPoint(at, manipulator);
  // Moving a hidden cursor merely stores the position, so show() paints it at the right place the
  // first time.
  crossHair_->moveTo(at);
  crossHair_->show();
  // The point is echoed as it came in, before snapping. With quiet set the edit unit is not told.
  if (!quiet && editUnit_) editUnit_->echoShowCrossHair(p, manipulator, this);
  return 0;
}

int32 GViewer::moveCrossHair(const UPoint& p, GManipulator* manipulator, bool quiet) {
  if (findParentViewer() || !crossHair_) return 1;
  UPoint at = p;
  adjustCrossHairPoint(at, manipulator);
  crossHair_->moveTo(at);
  if (!quiet && editUnit_) editUnit_->echoMoveCrossHair(p, manipulator, this);
  return 0;
}

void GViewer::hideCrossHair(bool quiet) {
  if (!crossHair_) return;
  UCrossHairCursor* cursor = crossHair_;
  crossHair_ = nullptr;
  cursor->hide();
  // Hiding repaints the bands, which the view draws without the released cursor.
  cursor->dropReference();
  if (!quiet && editUnit_) editUnit_->echoHideCrossHair(this);
}

bool GViewer::getCrossHairPosition(UPoint& out) const {
  // Without a cross-hair the result is false and the caller's point is left untouched; otherwise
  // it is the snapped position.
  if (!crossHair_) return false;
  out = crossHair_->getPosition();
  return true;
}

// ---- Scrolling and drops

bool GViewer::autoScroll(CmObject* pack, bool horizontal, bool vertical) {
  URect r;
  if (!getObjectBounds(pack, r)) return false;
  // The top left corner alone decides: an object whose corner is visible causes no scrolling, even
  // if the rest of it is cut off.
  const UPoint corner(r.left, r.top);
  URect visible;
  getVisibleRect(visible);
  UScrollView* scroll = findScrollView();
  if (visible.pointInside(corner) || !scroll) return false;
  // The visible part starts 20 pixels before the corner on the axis that scrolls: a
  // rectangle of the visible part's size from there is scrolled into view.
  bool moved = false;
  if (horizontal && (corner.h < visible.left || corner.h >= visible.right)) {
    // With 0 to 400 visible and the corner at 500, the rectangle runs from 480 to 880.
    const int32 left = corner.h - 20;
    moved = scrollRectVisible(URect(left, visible.top, left + visible.getWidth(), visible.bottom));
    if (GEditController* controller = getEditController()) {
      // Sent after a horizontal scroll only, whether or not the view really moved.
      FMessage suspend("SuspendAutoScroll");
      controller->handleMessage(suspend);
    }
  }
  if (vertical && (corner.v < visible.top || corner.v >= visible.bottom)) {
    // The horizontal scroll may have shifted the visible part, so it is read again.
    getVisibleRect(visible);
    const int32 top = corner.v - 20;
    // The scroll call stands first in the condition: behind a true value of moved it would be
    // skipped.
    moved = scrollRectVisible(URect(visible.left, top, visible.right, top + visible.getHeight())) ||
            moved;
  }
  return moved;
}

bool GViewer::onDragEnter(const UPoint& p, CmObject* packObject) {
  auto* pack = static_cast<UDragPack*>(CmObjectCast("UDragPack", packObject));
  // A viewer of a graphic editor shows where the objects would land; other viewers (the
  // trees') draw their own feedback.
  if (pack && editUnit_) {
    FString text;
    URect bounds;
    // The text and the bounds serve only as tests here, tried from left to right until one
    // succeeds; their contents are not used afterwards.
    if (isDragFromHere(pack) || queryDropText(p, pack, text) || getObjectBounds(pack, bounds)) {
      // Stays set while the drag is over the viewer; onDragLeave() resets it.
      if (GEditController* controller = getEditController()) controller->setManipulating(true);
      // If the feedback can't be created the drag is still accepted, just without the preview.
      if (auto* feedback = new (std::nothrow) GDragFeedback(this, pack)) {
        if (showsCrossHairWhileDragging()) feedback->setFlags(GDragFeedback::kShowCrossHair);
        pack->setFeedback(feedback);
      }
      return true;
    }
  }
  if (isDragFromHere(packObject)) return true;
  return acceptsDragPack(p, packObject);
}

bool GViewer::onDragLeave(const UPoint&, CmObject*) {
  if (editUnit_)
    if (GEditController* controller = getEditController()) controller->setManipulating(false);
  return true;
}

int32 GViewer::drop(const UPoint& p, CmObject* packObject) {
  auto* pack = static_cast<UDragPack*>(CmObjectCast("UDragPack", packObject));
  if (!pack || !isDragFromHere(pack)) return UDragPack::kNothing;
  // The grab offset of the dragged block, as the feedback placed it.
  const GDragFeedback feedback(this, pack);
  const UPoint grab = feedback.getGrabOffset();
  // Constraint keys are taken out first, so that holding one together with the copy key still
  // matches the copy modifiers exactly.
  const int32 modifiers =
      (IViewServices::get().getModifierFlags() & 0xF) & ~getConstraintModifiers();
  const bool shared = modifiers != 0 && modifiers == getSharedCopyModifiers();
  // The test against zero keeps a drag without modifiers a move, even where the copy modifiers are
  // zero.
  const bool copy = shared || (modifiers != 0 && modifiers == getCopyModifiers());
  GAction* action = new (std::nothrow) GAction("Edit", copy ? "Duplicate" : "Move");
  if (!action) return UDragPack::kNothing;
  if (shared) action->setInt("LightCopy", 1);
  int32 effect = copy ? UDragPack::kCopied : UDragPack::kMoved;
  UPoint origin = pack->getStartPosition();
  screenToView(origin);
  UPoint destination = p;
  // With a grab offset of 10, a drag from 110 to 260 becomes a move from 100 to 250, that is, of
  // the block's left edge and not of the mouse.
  origin.h -= grab.h;
  destination.h -= grab.h;
  if (hasViewerFlag(kDragBothAxes)) {
    origin.v -= grab.v;
    destination.v -= grab.v;
    if (destination.v < 0) destination.v = 0;
  }
  // A fixed axis takes the origin's value, overriding the lower limit of zero applied above.
  if (pack->getFlags() & UDragPack::kFixX) destination.h = origin.h;
  if (pack->getFlags() & UDragPack::kFixY) destination.v = origin.v;
  auto* from = new (std::nothrow) UPoint(origin);
  auto* to = new (std::nothrow) UPoint(destination);
  auto* size = new (std::nothrow) URect(pack->getItemRect());
  if (from && to && size) {
    // Origin and destination are handed over with their references, whereas the size stays ours
    // and is dropped at the end. In the failure branch nothing was handed over, so both points are
    // dropped there.
    action->setObject("Origin", from, true);
    action->setObject("Destination", to, true);
    action->setObject("Pack Size", size, false);
    action->setObject("RefObject", pack, false);
    FMessage message(GAction::kPerform);
    message.setObject("Action", action, false);
    // A result of zero or less means that no handler performed the action, and the drag source is
    // told that nothing happened.
    if (handleMessage(message) <= 0) effect = UDragPack::kNothing;
    // These attributes describe this one drop. They are taken off so that an action still
    // referenced elsewhere doesn't hold on to the pack.
    action->removeAttribute("Origin");
    action->removeAttribute("Destination");
    action->removeAttribute("Pack Size");
    action->removeAttribute("RefObject");
  } else {
    if (from) from->dropReference();
    if (to) to->dropReference();
    effect = UDragPack::kNothing;
  }
  if (size) size->dropReference();
  action->dropReference();
  return effect;
}

// Replaces a selection dragged in from another viewer by the objects it stands for. False means
// the package was left untouched: a drag from here, no selection or an empty one, or no other
// viewer as its source.
bool GViewer::prepareDragPack(CmObject* packObject) {
  auto* items = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", packObject));
  if (!items || isDragFromHere(packObject)) return false;
  auto* selection = static_cast<GSelection*>(items->getItem(0, "GSelection"));
  if (!selection || selection->isEmpty()) return false;
  GViewer* source = selection->getViewer();
  if (!source || source == this) return false;
  // The new items are collected first: the package holds the selection alive until then.
  CmArray objects(0, 10);
  objects.setOwnership(CmContainer::kOwning);
  // Uses up exactly one reference per object: adopt says it is already ours, otherwise one is
  // added, and it is dropped again if the array refuses the object.
  const auto keep = [&](CmObject* o, bool adopt) {
    if (!o) return;
    if (!adopt) o->addReference();
    if (!objects.add(o)) o->dropReference();
  };
  // The source's own drag object has priority. Failing that, an area selection yields the objects
  // inside its bounds, and any other kind is walked item by item.
  if (CmObject* object = source->createDragObject(selection)) {
    keep(object, true);
  } else if (selection->getKind() == GSelection::kKindArea) {
    URect area;
    CmArray inside(0, 10);
    if (source->getSelectionBounds(selection, area) && source->collectObjectsInRect(area, inside))
      for (int32 i = 0; i < inside.count(); ++i) keep(inside.at(i), false);
  } else if (CmIterator* it = selection->newSelectionIterator()) {
    while (!it->done()) {
      CmObject* o = it->next();
      if (!o) continue;
      if (o->isTypeOf("GModel"))
        keep(o, false);
      else if (CmObject* model = TheConverter().convert(o, "GModel"))
        keep(model, true);
      else
        keep(o, false);
    }
    delete it;
  }
  // This may release the selection, which must not be used from here on.
  items->removeAll();
  for (int32 i = 0; i < objects.count(); ++i) items->add(objects.at(i));
  objects.removeAll();
  return true;
}
