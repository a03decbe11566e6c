// A small graphic model for the graphic editor's tests: rectangles and lines, drawn by a
// viewer that hits, collects and bounds them and turns the editor's "Size",
// "LineManipulation", "Move" and "Duplicate" actions into undoable edits of the model
// through its edit controller's action processor.
#pragma once
#include "CmArray.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessorBase.h"
#include "GEditController.h"
#include "GSelection.h"
#include "GView.h"
#include "UDrawPort.h"
#include "UPen.h"
#include <functional>
#include <new>
#include <vector>

namespace graphictest {
constexpr uint32 kPaper = 0xFFFFFF, kInk = 0x000000, kSelected = 0xFF0000;

class Shape : public CmObject {
public:
  Shape(const URect& r, bool line) : rect(r), isLine(line) {}
  // A line runs from (left, top) to (right, bottom).
  URect rect;
  bool isLine;
  URect bounds() const {
    URect b(rect.left < rect.right ? rect.left : rect.right,
            rect.top < rect.bottom ? rect.top : rect.bottom,
            rect.left < rect.right ? rect.right : rect.left,
            rect.top < rect.bottom ? rect.bottom : rect.top);
    if (isLine) b = URect(b.left, b.top, b.right + 1, b.bottom + 1);
    return b;
  }
};

// The model: its shapes (held), and the edits as action targets (2002 do, 2003 undo,
// 2004 redo). Each edit keeps what it needs on the action itself.
class Drawing : public CmObject {
public:
  Drawing() { shapes.setOwnership(CmContainer::kOwning); }
  ~Drawing() override { shapes.removeAll(); }
  Shape* add(const URect& r, bool line = false) {
    auto* s = new Shape(r, line);
    shapes.add(s);
    return s;
  }
  Shape* at(int32 i) const { return static_cast<Shape*>(shapes.at(i)); }
  int32 count() const { return shapes.count(); }
  int32 handleMessage(FMessage& m) override;
  CmArray shapes{0, 10};
};

// A record of one edit, the action's "Edit" attribute: the shapes and their rectangles
// before and after, and the shapes an edit added.
class EditRecord : public CmObject {
public:
  EditRecord() {
    changed.setOwnership(CmContainer::kSharing);
    added.setOwnership(CmContainer::kSharing);
  }
  ~EditRecord() override {
    changed.removeAll();
    added.removeAll();
  }
  CmArray changed{0, 10};
  std::vector<URect> before, after;
  CmArray added{0, 10};
};

inline int32 Drawing::handleMessage(FMessage& m) {
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
  auto* record = action ? static_cast<EditRecord*>(action->getObject("Edit")) : nullptr;
  if (!record) return 0;
  const bool undo = m.getId() == static_cast<uint32>(GAction::kUndo);
  if (m.getId() != static_cast<uint32>(GAction::kDo) && !undo &&
      m.getId() != static_cast<uint32>(GAction::kRedo))
    return 0;
  for (int32 i = 0; i < record->changed.count(); ++i)
    static_cast<Shape*>(record->changed.at(i))->rect =
        undo ? record->before[static_cast<size_t>(i)] : record->after[static_cast<size_t>(i)];
  for (int32 i = 0; i < record->added.count(); ++i) {
    CmObject* s = record->added.at(i);
    // The drawing holds one reference of its own while the shape is in it.
    if (undo) {
      shapes.remove(s);
    } else if (!shapes.containsObject(s)) {
      s->addReference();
      shapes.add(s);
    }
  }
  action->setDone(true);
  changed(1);
  return 1;
}

class DrawingViewer : public GViewer {
public:
  DrawingViewer(const URect& frame, Drawing* drawing) : GViewer(frame, drawing), drawing_(drawing) {
    setViewerFlags(kCopyUnitTool | kDragBothAxes);
  }
  // The view's drawing (a redraw erases and draws the sub-views' level).
  bool drawSubviews(const URect& update) override {
    drawShapes();
    drawCrossHair(update);
    return true;
  }
  void drawShapes() {
    UDrawPort port(this);
    UBrush paper{UColor(static_cast<int32>(kPaper))};
    port.setBrush(paper);
    port.fillRect(getSizeRect());
    GSelection* selection = peekSelection();
    for (int32 i = 0; i < drawing_->count(); ++i) {
      Shape* s = drawing_->at(i);
      const bool selected = selection && selection->contains(s);
      UPen pen{UColor(static_cast<int32>(selected ? kSelected : kInk))};
      port.setPen(pen);
      if (s->isLine) {
        port.moveTo(UPoint(s->rect.left, s->rect.top));
        port.lineTo(UPoint(s->rect.right, s->rect.bottom));
      } else {
        port.frameRect(s->rect);
      }
    }
  }
  void update(CmObject* changedObject, int32 message) override {
    if (changedObject == drawing_ || changedObject == peekSelection()) {
      redrawVisible();
      return;
    }
    GViewer::update(changedObject, message);
  }
  // The rectangles a manipulation asked to scroll into view (the viewer has nowhere to
  // scroll: each request answers false).
  std::vector<URect> scrollRequests;
  bool scrollRectVisible(const URect& r) override {
    scrollRequests.push_back(r);
    return false;
  }
  // Each step of a manipulation, when set.
  std::function<void(GManipulator*, const UPoint&)> onPhase;
  // Each position a direct manipulation reports (also told as a step), when set.
  std::function<void(const UPoint&)> onDirect;
  bool onDirectManipulation(GManipulator* m, const UPoint& p) override {
    if (onDirect) onDirect(p);
    if (onPhase) onPhase(m, p);
    return false;
  }
  bool onManipulatorPhase(GManipulator* m, const UPoint& p) override {
    if (onPhase) onPhase(m, p);
    return false;
  }
  CmObject* objectAt(const UPoint& p) override {
    for (int32 i = drawing_->count() - 1; i >= 0; --i)
      if (drawing_->at(i)->bounds().pointInside(p)) return drawing_->at(i);
    return nullptr;
  }
  bool collectObjectsInRect(const URect& r, CmContainer& out) override {
    for (int32 i = 0; i < drawing_->count(); ++i)
      if (r.containsRect(drawing_->at(i)->bounds())) out.add(drawing_->at(i));
    return true;
  }
  bool getObjectBounds(CmObject* o, URect& out) override {
    if (!drawing_->shapes.containsObject(o)) return false;
    out = static_cast<Shape*>(o)->rect;
    return true;
  }
  bool getSelectionBounds(GSelection* s, URect& out) override {
    bool any = false;
    CmIterator* it = s->newIterator();
    while (it && !it->done()) {
      auto* shape = static_cast<Shape*>(it->next());
      const URect b = shape->bounds();
      if (!any)
        out = b;
      else
        out.join(b);
      any = true;
    }
    delete it;
    return any;
  }
  int32 handleMessage(FMessage& m) override {
    if (m.getId() != static_cast<uint32>(GAction::kPerform)) return GViewer::handleMessage(m);
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action) return 0;
    auto* record = new EditRecord;
    if (action->is("Edit", "Size")) {
      auto* shape = static_cast<Shape*>(action->getObject("Object"));
      record->changed.add(shape);
      record->before.push_back(shape->rect);
      record->after.push_back(*static_cast<URect*>(action->getObject("NewSize")));
    } else if (action->is("Edit", "LineManipulation")) {
      const auto* a = static_cast<UPoint*>(action->getObject("Start"));
      const auto* b = static_cast<UPoint*>(action->getObject("End"));
      auto* line = new Shape(URect(a->h, a->v, b->h, b->v), true);
      record->added.add(line);
      line->dropReference();
    } else if (action->is("Edit", "Move") || action->is("Edit", "Duplicate")) {
      const auto* from = static_cast<UPoint*>(action->getObject("Origin"));
      const auto* to = static_cast<UPoint*>(action->getObject("Destination"));
      const int32 dh = to->h - from->h, dv = to->v - from->v;
      const bool copy = action->is("Edit", "Duplicate");
      CmIterator* it = getSelection()->newIterator();
      while (it && !it->done()) {
        auto* shape = static_cast<Shape*>(it->next());
        URect moved = shape->rect;
        moved.offset(dh, dv);
        if (copy) {
          auto* twin = new Shape(moved, shape->isLine);
          record->added.add(twin);
          twin->dropReference();
        } else {
          record->changed.add(shape);
          record->before.push_back(shape->rect);
          record->after.push_back(moved);
        }
      }
      delete it;
    } else {
      record->dropReference();
      return 0;
    }
    action->setObject("Edit", record, true);
    action->setTarget(drawing_);
    action->setTitle(action->getName().text());
    GEditController* controller = getEditController();
    GActionProcessorBase* processor = controller ? controller->getActionProcessor() : nullptr;
    if (!processor) return 0;
    processor->perform(action);
    return 1;
  }

private:
  Drawing* drawing_;
};
} // namespace graphictest
