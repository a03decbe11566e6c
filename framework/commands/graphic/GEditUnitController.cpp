/*
 * Keeps an ordered list of viewers and a list of tools for a unit and passes work on to them:
 * messages go to the first focusable viewer and then along the list, updates go to the viewers in
 * list order, and a cross-hair shown in one viewer is repeated in the others. The order matters,
 * because the main viewer is looked up from the front. Unit and frame point at each other without
 * taking references, so whichever is destroyed first clears the other's pointer. addView and
 * removeView keep a viewer's back pointer in step with the list.
 */
#include "GEditUnitController.h"
#include "FDefaultPool.h"
#include "FClass.h"
#include "FMessage.h"
#include "GEditController.h"
#include "GTool.h"
#include "GView.h"
#include "UWindow.h"
#include <cstring>
#include <new>

namespace {
CmObject* newUnit() { return new (std::nothrow) GEditUnitController; }
CmObject* newFrame() { return new (std::nothrow) GEditFrame; }

constexpr int32 kContextMenuQuery = 2005;

// Each viewer of the list, in order.
template <typename Each>
void forEachViewer(const CmLinkedList& views, Each each) {
  // The next node is read before the call, so a callback may take its own viewer out of the list,
  // but not the one after it.
  for (CmLinkedList::Node* n = views.getHead(); n;) {
    CmLinkedList::Node* next = n->next;
    each(static_cast<GViewer*>(n->element));
    n = next;
  }
}

} // namespace

CM_DEFINE_CLASS(GEditUnitController, CmObject, newUnit, 0)
CM_DEFINE_CLASS(GEditFrame, UView, newFrame, 0)

GEditUnitController::GEditUnitController() {
  views_.setOwnership(CmContainer::kSharing);
  // The tool list owns its elements, which is why addTool takes a reference before appending.
  tools_.setOwnership(CmContainer::kOwning);
}

// The copy refers to the same owner, frame, viewers and tools; none of them is cloned. The
// viewers' and the frame's back pointers are not changed to the copy.
GEditUnitController::GEditUnitController(const GEditUnitController& other)
    : CmObject(other), owner_(other.owner_), frame_(other.frame_) {
  views_.setOwnership(CmContainer::kSharing);
  tools_.setOwnership(CmContainer::kOwning);
  forEachViewer(other.views_, [&](GViewer* v) { views_.append(v); });
  for (CmLinkedList::Node* n = other.tools_.getHead(); n; n = n->next)
    addTool(static_cast<GTool*>(n->element));
  currentTool_ = other.currentTool_;
  if (currentTool_) currentTool_->addReference();
}

// Back pointers are cleared only where they still name this unit, since a copy shares viewers and
// frame with its original.
GEditUnitController::~GEditUnitController() {
  // A frame that outlives its unit forgets it.
  if (auto* frame = static_cast<GEditFrame*>(CmObjectCast("GEditFrame", frame_)))
    if (frame->getUnit() == this) frame->forgetUnit();
  if (currentTool_) currentTool_->dropReference();
  currentTool_ = nullptr;
  forEachViewer(views_, [&](GViewer* v) {
    if (v->getEditUnit() == this) v->setEditUnit(nullptr);
  });
  views_.removeAll();
  tools_.removeAll();
}

void GEditUnitController::addTool(GTool* tool) {
  if (!tool) return;
  // This reference goes to the owning list; when append fails nobody else holds it, so it is given
  // back.
  tool->addReference();
  if (!tools_.append(tool)) tool->dropReference();
}

GTool* GEditUnitController::getToolAt(int32 index) const {
  return static_cast<GTool*>(tools_.at(index));
}

bool GEditUnitController::getSettingsName(FString& name, int32& version) {
  name = getClassName();
  version = 0;
  return true;
}

FDefaults* GEditUnitController::getDefaults() const {
  FString name;
  int32 version = 0;
  // The cast is needed because getSettingsName is not const. An override that returns false makes
  // the result null.
  if (!const_cast<GEditUnitController*>(this)->getSettingsName(name, version)) return nullptr;
  return FDefaultPool::get().findDefaults(name.text(), version, true);
}

// The flag is ignored, so the title is set on deactivation too. The base getTitle answers false,
// and then the window keeps its title.
void GEditUnitController::onActivated(bool) {
  FString title;
  if (!owner_) return;
  UWindow* window = owner_->getWindow();
  if (window && getTitle(title)) window->setTitle(title.text());
}

bool GEditUnitController::makeCurrent() { return owner_ && owner_->setCurrentUnit(this); }

bool GEditUnitController::isCurrent() const { return owner_ && owner_->getCurrentUnit() == this; }

void GEditUnitController::bringViewToFront(GViewer* view) {
  if (!view || views_.at(0) == view || !views_.containsObject(view)) return;
  // Keeps the viewer alive between removal and prepending, as the list may hold the last
  // reference.
  view->addReference();
  views_.removeObject(view);
  views_.prepend(view);
  view->dropReference();
}

// Null clears the current tool. Viewers with kCopyUnitTool get a clone of their own, or null; the
// others keep the tool they have.
bool GEditUnitController::setTool(GTool* tool) {
  // Taken before the old one is dropped, so that setting the current tool again cannot destroy it
  // in between.
  if (tool) tool->addReference();
  if (currentTool_) currentTool_->dropReference();
  currentTool_ = tool;
  forEachViewer(views_, [&](GViewer* v) {
    if (!v->hasViewerFlag(GViewer::kCopyUnitTool)) return;
    GTool* copy = tool ? static_cast<GTool*>(tool->clone()) : nullptr;
    v->setTool(copy);
    if (copy) copy->dropReference();
  });
  return true;
}

void GEditUnitController::addView(GViewer* view) {
  if (!view || views_.containsObject(view)) return;
  // After a failed append the viewer's back pointer stays as it was.
  if (!views_.append(view)) return;
  view->setEditUnit(this);
  // A viewer that joins late gets its copy here, as setTool reaches only those already listed.
  if (currentTool_ && view->hasViewerFlag(GViewer::kCopyUnitTool)) {
    auto* copy = static_cast<GTool*>(currentTool_->clone());
    view->setTool(copy);
    if (copy) copy->dropReference();
  }
}

void GEditUnitController::removeView(GViewer* view) {
  if (!view || !views_.containsObject(view)) return;
  // The viewer must survive its removal from the list, because its back pointer is still checked
  // afterwards.
  view->addReference();
  views_.removeObject(view);
  if (view->getEditUnit() == this) view->setEditUnit(nullptr);
  view->dropReference();
}

GViewer* GEditUnitController::getView(int32 index) const {
  return static_cast<GViewer*>(views_.at(index));
}

GViewer* GEditUnitController::getMainView() const {
  for (CmLinkedList::Node* n = views_.getHead(); n; n = n->next)
    if (auto* v = static_cast<GViewer*>(n->element); v->isFocusable()) return v;
  return nullptr;
}

bool GEditUnitController::invalidateViews() {
  forEachViewer(views_, [](GViewer* v) { v->invalidate(); });
  return true;
}

UWindow* GEditUnitController::getWindow() const {
  // Without a frame, or with one that is in no window, the main viewer's window serves.
  if (frame_ && frame_->getWindow()) return frame_->getWindow();
  GViewer* main = getMainView();
  return main ? main->getWindow() : nullptr;
}

// Goes through window coordinates, so the viewers must share a window. With plain offsets, a
// source at (100, 0) turns (10, 20) into (110, 20), and a viewer at (50, 0) receives (60, 20).
template <typename Echo>
void GEditUnitController::echo(const UPoint& p, GViewer* source, Echo each) {
  if (!source) return;
  UPoint inWindow = p;
  source->localToWindow(inWindow);
  forEachViewer(views_, [&](GViewer* v) {
    if (v == source) return;
    UPoint local = inWindow;
    v->windowToLocal(local);
    each(v, local);
  });
}

void GEditUnitController::echoShowCrossHair(const UPoint& p, GManipulator* manipulator,
                                            GViewer* source) {
  echo(p, source,
       [&](GViewer* v, const UPoint& local) { v->showCrossHair(local, manipulator, false, true); });
}

void GEditUnitController::echoMoveCrossHair(const UPoint& p, GManipulator* manipulator,
                                            GViewer* source) {
  echo(p, source,
       [&](GViewer* v, const UPoint& local) { v->moveCrossHair(local, manipulator, true); });
}

void GEditUnitController::echoHideCrossHair(GViewer* source) {
  if (!source) return;
  forEachViewer(views_, [&](GViewer* v) {
    if (v != source) v->hideCrossHair(true);
  });
}

void GEditUnitController::update(CmObject* changedObject, int32 message) {
  forEachViewer(views_, [&](GViewer* v) { v->update(changedObject, message); });
}

int32 GEditUnitController::handleMessage(FMessage& message) {
  // The query is not passed to the viewers; GEditFrame acts on it.
  if (message.getId() == static_cast<uint32>(kContextMenuQuery)) return 0;
  if (message.getId() == 1000) return 1;
  return routeMessage(message, getMainView(), views_);
}

// If the first handler answers 0 and the next ones 2 and 1, the result is 2: the 1 neither
// replaces it nor stops the loop. Answers other than 2, 1 and -1 are overwritten by the next
// handler's.
int32 routeMessage(FMessage& message, CmObject* first, const CmLinkedList& handlers) {
  int32 answer = 0;
  if (first) {
    answer = first->handleMessage(message);
    if (answer == 1 || answer == -1) return answer;
  }
  for (CmLinkedList::Node* n = handlers.getHead(); n; n = n->next) {
    // It has already been asked above and must not get the message twice.
    if (n->element == first) continue;
    const int32 a = n->element->handleMessage(message);
    if (answer == 2) continue;
    answer = a;
    if (answer == 1 || answer == -1) break;
  }
  return answer;
}

bool GEditUnitController::parseArrowCommand(const char* name, int32& key, bool& extend) {
  struct Row {
    const char* name;
    int32 key;
    bool extend;
  };
  static const Row rows[] = {{"Left", 11, false},     {"Add Left", 11, true}, {"Right", 13, false},
                             {"Add Right", 13, true}, {"Up", 12, false},      {"Add Up", 12, true},
                             {"Down", 14, false},     {"Add Down", 14, true}, {"Top", 10, false},
                             {"Bottom", 9, false}};
  // Reset even when the name is unknown, while key is then left untouched. "Add Left" gives key 11
  // with extend true; "Top" and "Bottom" have no "Add" form.
  extend = false;
  if (!name) return false;
  const FString text(name);
  for (const Row& row : rows)
    if (text.isEqual(FString(row.name))) {
      key = row.key;
      extend = row.extend;
      return true;
    }
  return false;
}

// ---- GEditFrame

GEditFrame::GEditFrame(const URect& frame, GEditUnitController* unit)
    : UView(frame, nullptr), unit_(unit) {
  if (unit_) unit_->setFrame(this);
}

GEditFrame::~GEditFrame() {
  // The unit keeps no pointer to a frame its window has destroyed.
  if (unit_ && unit_->getFrame() == this) unit_->setFrame(nullptr);
}

int32 GEditFrame::handleMessage(FMessage& message) {
  if (message.getId() == static_cast<uint32>(kContextMenuQuery) && unit_) unit_->makeCurrent();
  // 0 does not end a routing such as routeMessage's, even after the unit was made current.
  return 0;
}

bool GEditFrame::onMouseDown(const UPoint& p) {
  if (unit_) unit_->makeCurrent();
  return UView::onMouseDown(p);
}

GEditController* GEditFrame::getEditController() const {
  return unit_ ? unit_->getOwner() : nullptr;
}

// The mouse is tested in each viewer's own coordinates, and the first hit in list order wins, so a
// viewer brought to the front is found before one it overlaps.
GViewer* GEditFrame::findViewUnderMouse() const {
  if (!unit_ || !unit_->getWindow()) return nullptr;
  for (int32 i = 0; i < unit_->countViews(); ++i) {
    GViewer* v = unit_->getView(i);
    UPoint p = v->getMouseLocation();
    URect visible;
    v->getVisibleRect(visible);
    if (visible.pointInside(p)) return v;
  }
  return nullptr;
}
