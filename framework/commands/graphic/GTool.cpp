/*
 * Decides what a press in a viewer does from the object under the pointer, the modifier keys held
 * and the gesture that follows. createManipulator answers an object that tracks the rest of the
 * gesture, and applyManipulation later asks it to finish. The select tool carries out many clicks
 * and its object drags inside createManipulator itself, so it then answers a GNullManipulator with
 * the result, or null. The base class keeps the options, the current option tag and the cursor
 * kind, and reports a new view or option to the view with a "ToolConfigure" message.
 */
#include "GTool.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GEditModifierPool.h"
#include "GManipulator.h"
#include "GSelection.h"
#include "GView.h"
#include "IViewServices.h"
#include "UCursor.h"
#include "UBitmap.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UTranslatedFormat.h"
#include <new>

namespace {
// These numbers go to UCursor::getStandard, the system ones below to UCursor::createFromId. The
// two ranges overlap (7 occurs in both), so a constant must not be passed to the other function.
constexpr int32 kCursorArrow = 0, kCursorThinCross = 1, kCursorSizeHorizontal = 6,
                kCursorSizeVertical = 7, kCursorPencil = 11;
// The system's diagonal resize cursors.
constexpr int32 kSystemSizeNwse = 7, kSystemSizeNesw = 8;

// Only the low four modifier bits survive, so the exact comparisons in createManipulator (none,
// only Shift, only Ctrl) are not upset by higher bits.
int32 toolModifiersHeld() { return IViewServices::get().getModifierFlags() & 0xF; }

CmObject* toolIcon(const char* name) { return toolSkinBitmap(name); }

// The selection change protocol of the tools around one change.
struct SelectionChange {
  // Notification is switched off before the viewer hears of the coming change, so the single edits
  // inside the scope are not reported one by one. Both pointers must be non-null and outlive the
  // scope.
  SelectionChange(GViewer* v, GSelection* s) : viewer(v), selection(s) {
    selection->setNotify(false);
    viewer->selectionWillChange(selection);
  }
  // Runs at the end of the scope, after the last edit; notification is on again before the viewer
  // is told, so selectionDidChange sees the final selection.
  ~SelectionChange() {
    selection->setNotify(true);
    viewer->selectionDidChange(selection);
  }
  GViewer* viewer;
  GSelection* selection;
};
} // namespace

// The modifier settings are read once here, so one drag keeps the same keys from start to end.
GDragModifierCallback::GDragModifierCallback()
    : copy_(getCopyModifiers()),
      sharedCopy_(getSharedCopyModifiers()),
      constraint_(getConstraintModifiers()) {}

// The comparison is exact: an additional key held makes it fail. Without the zero tests, an
// unassigned modifier (0) would match a drag with no key held and turn each plain move into a
// copy.
bool GDragModifierCallback::isCopy(int32 modifiers) {
  return (copy_ != 0 && modifiers == copy_) || (sharedCopy_ != 0 && modifiers == sharedCopy_);
}

// Other keys may be held as well. The zero test is needed because (modifiers & 0) == 0 holds for
// any keys.
bool GDragModifierCallback::constrain(int32 modifiers) {
  return constraint_ != 0 && (modifiers & constraint_) == constraint_;
}

UBitmap* toolSkinBitmap(const char* name) {
  UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::peekInstance();
  UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
  return description ? description->getBitmap(name, true) : nullptr;
}

// Only the height of one state is used: a bitmap of 24 by 80 gives a frame of 24 by 20. An object
// that is no UBitmap gives 30 by 30.
URect getToolButtonFrame(CmObject* bitmap) {
  auto* b = static_cast<UBitmap*>(CmObjectCast("UBitmap", bitmap));
  if (!b) return URect(0, 0, 30, 30);
  return URect(0, 0, b->getWidth(), b->getHeight() / 4);
}

// ---- GTool

GTool::GTool(UView* view) : view_(view) { options_.setOwnership(CmContainer::kOwning); }

// The owning list's copy clones the options.
GTool::GTool(const GTool& other)
    : CmObject(other),
      toolFlags_(other.toolFlags_),
      options_(other.options_),
      optionTag_(other.optionTag_),
      cursorKind_(other.cursorKind_) {}

GTool::~GTool() { options_.removeAll(); }

GManipulator* GTool::createManipulator(GViewer*, const UPoint&) { return nullptr; }

bool GTool::applyManipulation(GManipulator* manipulator) {
  return manipulator && manipulator->finish();
}

// The view is stored first, so it is also replaced when no message goes out: for a null view, or
// for the option tag -1.
void GTool::setView(UView* view) {
  view_ = view;
  if (!view_ || optionTag_ == -1) return;
  FMessage message("ToolConfigure");
  message.setInt("OptionTag", optionTag_);
  message.setObject("Tool", this, false);
  view_->handleMessage(message);
}

void GTool::onMouseOver(const UPoint&, bool) {}

// A cursor kind other than kCursorOwn wins over the option's cursor. The arrow is the fallback for
// tools without a matching option or whose option has no cursor.
UCursor* GTool::getCursor(const UPoint&) {
  switch (cursorKind_) {
    case kCursorSizeH: return UCursor::getStandard(kCursorSizeHorizontal);
    case kCursorSizeV: return UCursor::getStandard(kCursorSizeVertical);
    case kCursorDiagUp: return UCursor::createFromId(kSystemSizeNesw);
    case kCursorDiagDown: return UCursor::createFromId(kSystemSizeNwse);
    case kCursorPencil: return UCursor::getStandard(kCursorPencil);
    default: break;
  }
  if (optionTag_ >= 0)
    for (int32 i = 0; i < options_.count(); ++i) {
      auto* option = static_cast<GToolOption*>(options_.at(i));
      if (option && option->getTag() == optionTag_ && option->getCursor()) {
        // The option keeps its own pointer, so the caller gets an additional reference to drop.
        option->getCursor()->addReference();
        return option->getCursor();
      }
    }
  return UCursor::getStandard(kCursorArrow);
}

// Without a current option the index is -1, which optionAt turns into null.
CmObject* GTool::getIcon() {
  const int32 i = currentOptionIndex();
  GToolOption* option = optionAt(i);
  return option ? option->getIcon() : nullptr;
}

// The tag is taken without checking that an option has it. changed(1) is called even without a
// view; only the message needs one.
void GTool::setOption(int32 tag) {
  optionTag_ = tag;
  changed(1);
  if (!view_) return;
  FMessage message("ToolConfigure");
  message.setInt("OptionTag", optionTag_);
  message.setObject("Tool", this, false);
  view_->handleMessage(message);
}

// The first option added becomes the current one, without a "ToolConfigure" message. The list
// takes over the new option; if adding fails, the reference is dropped here.
void GTool::addOption(const char* name, int32 tag, CmObject* icon, UCursor* cursor) {
  auto* option = new (std::nothrow) GToolOption(name, tag, icon, cursor);
  if (!option) return;
  if (options_.count() == 0) optionTag_ = tag;
  if (!options_.add(option)) option->dropReference();
}

GToolOption* GTool::optionAt(int32 index) const {
  if (index < 0 || index >= options_.count()) return nullptr;
  return static_cast<GToolOption*>(options_.at(index));
}

// With duplicate tags the first option wins; -1 means that no option has the current tag.
int32 GTool::currentOptionIndex() const {
  for (int32 i = 0; i < options_.count(); ++i)
    if (GToolOption* o = optionAt(i); o && o->getTag() == optionTag_) return i;
  return -1;
}

bool GTool::hasOption(const char* name, int32 tag) const {
  for (int32 i = 0; i < options_.count(); ++i)
    if (GToolOption* o = optionAt(i); o && o->getTag() == tag && o->getName() == name) return true;
  return false;
}

void GTool::selectOptionAt(int32 index) {
  if (GToolOption* o = optionAt(index)) setOption(o->getTag());
}

// Answers true only for a real change, so a caller can tell whether the cursor needs to be set
// again.
bool GTool::setCursorKind(int32 kind) {
  if (kind == cursorKind_) return false;
  cursorKind_ = kind;
  return true;
}

// ---- GSelectTool

GSelectTool::GSelectTool(UView* view, bool crossHair) : GTool(view) {
  if (crossHair) toolFlags_ |= kShowsCrossHair;
}

// Acts only when the pointer is outside and an earlier kind is still set. The kind is reset even
// without a view, so a stale resize or pencil cursor does not come back.
void GSelectTool::onMouseOver(const UPoint&, bool inside) {
  if (inside || cursorKind_ == 0) return;
  cursorKind_ = 0;
  if (view_)
    if (UCursor* arrow = UCursor::getStandard(kCursorArrow)) view_->setCursor(arrow);
}

CmObject* GSelectTool::getIcon() { return toolIcon("bmArrowIcon"); }
const char* GSelectTool::getTitle() const { return translateText("Object Selection"); }

// With A, B and C selected, a non-exclusive call for B changes nothing, so all three can be
// dragged; an exclusive one leaves only B. An object not yet selected replaces the whole selection
// in both cases.
void GSelectTool::select(GViewer* viewer, CmObject* object, bool exclusive) {
  GSelection* selection = viewer ? viewer->getSelection() : nullptr;
  if (!selection || !object) return;
  if (selection->contains(object) && (!exclusive || selection->count() == 1)) return;
  SelectionChange change(viewer, selection);
  selection->remove(object);
  selection->removeAll();
  selection->add(object);
}

void GSelectTool::toggle(GViewer* viewer, CmObject* object) {
  GSelection* selection = viewer ? viewer->getSelection() : nullptr;
  if (!selection || !object) return;
  if (selection->contains(object)) {
    // The scope closes at the return, so the viewer is told after the object has gone.
    SelectionChange change(viewer, selection);
    selection->remove(object);
    return;
  }
  selection->add(object);
  viewer->selectionDidChange(selection);
}

void GSelectTool::beginDrag(GViewer* viewer, const UPoint& press) {
  GSelection* selection = viewer->getSelection();
  if (!selection) return;
  // The package starts where the button went down, not where the drag was detected, so
  // that the objects keep their place under the mouse.
  UPoint start = press;
  viewer->localToScreen(start);
  IViewServices::get().setMousePosition(start);
  // Any one of the constraint keys held at the start is enough here, whereas
  // GDragModifierCallback::constrain wants all of them during the drag.
  const bool constrainAtStart = GEditModifierPool::get().findCategory("Drag & Drop") &&
                                (toolModifiersHeld() & getConstraintModifiers()) != 0 &&
                                getConstraintModifiers() != 0;
  // 15 is 11 with bit 4 added; that bit alone marks a drag started with the constraint.
  const int32 options = constrainAtStart ? 15 : 11;
  UDragPack* pack = new (std::nothrow) UDragPack(selection, viewer, options);
  if (!pack) return;
  if (GEditModifierPool::get().findCategory("Drag & Drop"))
    pack->setModifierCallback(new (std::nothrow) GDragModifierCallback);
  URect bounds;
  if (viewer->getSelectionBounds(selection, bounds)) pack->setItemRect(bounds);
  pack->doDragDrop();
  pack->dropReference();
}

// The object goes into the action only when exactly one is selected; otherwise the handler gets
// "Edit", "Open" without it. An answer above 0 counts as success, and a failed allocation leaves
// it at 0.
GManipulator* GSelectTool::open(GViewer* viewer) {
  GAction* action = new (std::nothrow) GAction("Edit", "Open");
  int32 answer = 0;
  if (action) {
    GSelection* selection = viewer->getSelection();
    if (selection && selection->count() == 1) {
      CmIterator* it = selection->newSelectionIterator();
      if (it) {
        if (!it->done()) action->setObject("Object", it->next(), false);
        delete it;
      }
    }
    FMessage message(GAction::kPerform);
    message.setObject("Action", action, false);
    answer = viewer->handleMessage(message);
    action->dropReference();
  }
  return new (std::nothrow) GNullManipulator(answer > 0);
}

// The drag test comes first, so a drag with Ctrl moves the selection instead of toggling the
// object. Dragging selects non-exclusively to keep a multiple selection together; a plain click
// selects exclusively and so reduces it to this object.
GManipulator* GSelectTool::pressObject(GViewer* viewer, CmObject* object, bool toggling,
                                       const UPoint& press) {
  IViewServices& services = IViewServices::get();
  if (services.detectMouseDrag()) {
    select(viewer, object, false);
    beginDrag(viewer, press);
  } else if (toggling) {
    toggle(viewer, object);
  } else {
    select(viewer, object, true);
  }
  return new (std::nothrow) GNullManipulator(true);
}

GManipulator* GSelectTool::createManipulator(GViewer* viewer, const UPoint& p) {
  if (!viewer) return nullptr;
  const int32 m = toolModifiersHeld();
  const bool shift = (m & IViewServices::kShift) != 0, ctrl = (m & IViewServices::kCtrl) != 0;
  CmObject* object = viewer->objectAt(p);
  // Called before the null test, so the viewer also hears of a press on empty background.
  viewer->onPressObject(object);
  GSelection* selection = viewer->getSelection();
  if (!selection) return nullptr;
  IViewServices& services = IViewServices::get();
  if (!object) {
    // Shift or Ctrl keeps the present selection for the rubber band to work on; without them it
    // starts from an empty one.
    if (!shift && !ctrl) {
      viewer->selectionWillChange(selection);
      selection->removeAll();
    }
    return new (std::nothrow) GSelectManipulator(viewer, p, selection);
  }
  if (m == 0) {
    // Selecting before the double-click test lets open find the object. Being non-exclusive, it
    // leaves a multiple selection intact, and open then passes no object.
    select(viewer, object, false);
    if (services.detectDoubleClick()) return open(viewer);
    return pressObject(viewer, object, false, p);
  }
  if (m == IViewServices::kShift) {
    // With Shift a drag that begins on an object still draws a rubber band instead of moving the
    // object.
    if (services.detectMouseDrag())
      return new (std::nothrow) GSelectManipulator(viewer, p, selection);
    if (services.detectDoubleClick()) {
      select(viewer, object, true);
      if (GCommand* command = GCommandManager::get().findCommand("Edit", "Select Equal Vertical"))
        command->perform(0);
      return nullptr;
    }
    toggle(viewer, object);
    return nullptr;
  }
  if (m == IViewServices::kCtrl) return pressObject(viewer, object, true, p);
  // Other combinations, such as Shift with Ctrl, act like a plain press but without the
  // double-click test.
  return pressObject(viewer, object, false, p);
}

// ---- GSizeTool

GSizeTool::GSizeTool(UView* view, int32 edges) : GTool(view), edges_(edges) {}

CmObject* GSizeTool::getIcon() { return toolIcon("bmTrimIcon"); }
const char* GSizeTool::getTitle() const { return translateText("Size Objects"); }

// Answers at most one edge per axis, or 0 without an object or its bounds, in which case out stays
// untouched. A mask of one edge is answered wherever the press lies. With both edges of an axis
// the nearer half decides: for left 100 and right 200 the middle is 150, so h = 149 gives kLeft
// and h = 150 gives kRight.
int32 GSizeTool::edgesAt(GViewer* viewer, const UPoint& p, URect* out) {
  CmObject* object = viewer ? viewer->objectAt(p) : nullptr;
  URect bounds;
  if (!object || !viewer->getObjectBounds(object, bounds)) return 0;
  if (out) *out = bounds;
  if (edges_ == kLeft || edges_ == kTop || edges_ == kRight || edges_ == kBottom) return edges_;
  int32 result = 0;
  const bool left = (edges_ & kLeft) != 0, right = (edges_ & kRight) != 0;
  if (left && right)
    result |= p.h < bounds.left + (bounds.right - bounds.left) / 2 ? kLeft : kRight;
  else if (left || right)
    result |= left ? kLeft : kRight;
  const bool top = (edges_ & kTop) != 0, bottom = (edges_ & kBottom) != 0;
  if (top && bottom)
    result |= p.v < bounds.top + (bounds.bottom - bounds.top) / 2 ? kTop : kBottom;
  else if (top || bottom)
    result |= top ? kTop : kBottom;
  return result;
}

UCursor* GSizeTool::getCursor(const UPoint& p) {
  auto* viewer = static_cast<GViewer*>(CmObjectCast("GViewer", view_));
  const int32 edges = edgesAt(viewer, p);
  const bool single = edges == kLeft || edges == kTop || edges == kRight || edges == kBottom;
  return UCursor::getStandard(single ? kCursorSizeVertical : kCursorArrow);
}

GManipulator* GSizeTool::createManipulator(GViewer* viewer, const UPoint& p) {
  GSelection* selection = viewer ? viewer->getSelection() : nullptr;
  CmObject* object = viewer ? viewer->objectAt(p) : nullptr;
  if (!selection || !object) return nullptr;
  if (!selection->contains(object)) {
    SelectionChange change(viewer, selection);
    selection->removeAll();
    selection->add(object);
  }
  URect bounds;
  // The edge values 1, 2, 4 and 8 equal the manipulator's kLeft to kBottom, so they pass through
  // unconverted: kLeft with kEscapeCancels gives 0x101. Changing one set means changing the other.
  const int32 edges = edgesAt(viewer, p, &bounds);
  // Escape cancels the gesture, so that a cancelled size leaves the model as it was.
  return new (std::nothrow) GSizeManipulator(viewer, p, edges | GSizeManipulator::kEscapeCancels,
                                             bounds, viewer->getSizeRect(), object);
}

// ---- GDrawTool, GLineTool

GManipulator* GDrawTool::createManipulator(GViewer* viewer, const UPoint& p) {
  // Tag 0 and flags 0: none of the manipulator's options, such as kScroll, kSnap or kAxisLock, is
  // requested.
  return viewer ? new (std::nothrow) GDirectManipulator(viewer, p, 0, 0) : nullptr;
}
UCursor* GDrawTool::getCursor(const UPoint&) { return UCursor::getStandard(kCursorPencil); }
CmObject* GDrawTool::getIcon() { return toolIcon("bmDrawIcon"); }
const char* GDrawTool::getTitle() const { return translateText("Draw"); }

GManipulator* GLineTool::createManipulator(GViewer* viewer, const UPoint& p) {
  return viewer ? new (std::nothrow) GLineManipulator(viewer, p) : nullptr;
}
UCursor* GLineTool::getCursor(const UPoint&) { return UCursor::getStandard(kCursorThinCross); }
CmObject* GLineTool::getIcon() { return toolIcon("bmLineIcon"); }
const char* GLineTool::getTitle() const { return translateText("Line"); }
