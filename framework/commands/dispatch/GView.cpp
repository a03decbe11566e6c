/*
 * Implements a view on a model, the layers that can be shown over it, and a viewer that adds a
 * selection. The view holds a reference to its model and is its dependent, and a changed value
 * whose tag matches a layer's id shows or hides that layer. The viewer makes its selection on
 * first use, answers whether "Edit" commands are possible, and decides which dragged packages it
 * takes.
 */
#include "GView.h"
#include "CmArray.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GSelection.h"
#include "UClipboard.h"
#include "UConverter.h"
#include "UDragPack.h"
#include "UValue.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newView() { return new (std::nothrow) GView; }
CmObject* newViewer() { return new (std::nothrow) GViewer; }
CmObject* newViewLayer() { return new (std::nothrow) GViewLayer; }
} // namespace

CM_DEFINE_CLASS(GView, UView, newView, 0)
CM_DEFINE_CLASS(GViewer, GView, newViewer, 0)
CM_DEFINE_CLASS(GViewLayer, UView, newViewLayer, 0)

GView::GView(const URect& frame, CmObject* model) : UView(frame, nullptr) { setModel(model); }

GView::GView(const GView& other) : UView(other) { setModel(other.model_); }

GView::~GView() {
  // Ends the dependency too, so the model does not go on notifying a view that is gone.
  setModel(nullptr);
  // The layers are sub-views: the view tree releases them.
  delete layers_;
}

CmObject* GView::clone() const { return new (std::nothrow) GView(*this); }

void GView::setModel(CmObject* model) {
  // Without this test, setting the same model again could drop its last reference before the new
  // one is taken.
  if (model == model_) return;
  if (model_) {
    model_->removeDependent(this);
    model_->dropReference();
  }
  model_ = model;
  if (model_) {
    model_->addReference();
    model_->addDependent(this);
  }
}

bool GView::addLayer(GViewLayer* layer) {
  if (!layer) return false;
  if (!layers_) {
    layers_ = new (std::nothrow) std::vector<GViewLayer*>;
    if (!layers_) return false;
  }
  try {
    // The list grows first because that step can throw; the view tree is still untouched then. If
    // addView refuses, the entry is popped again, so the list never names a layer the tree does
    // not have.
    layers_->push_back(layer);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (addView(layer)) return true;
  layers_->pop_back();
  return false;
}

GViewLayer* GView::findLayer(int32 id) const {
  // With duplicate ids the layer added first is the one found.
  if (layers_)
    for (GViewLayer* layer : *layers_)
      if (layer->getId() == id) return layer;
  return nullptr;
}

bool GView::removeLayer(GViewLayer* layer) {
  if (!layers_ || !layer) return false;
  auto it = std::find(layers_->begin(), layers_->end(), layer);
  if (it == layers_->end()) return false;
  // The entry goes first, as removeView may release the layer and would leave a dead pointer in
  // the list.
  layers_->erase(it);
  return removeView(layer);
}

bool GView::removeLayerById(int32 id) {
  GViewLayer* layer = findLayer(id);
  return layer && removeLayer(layer);
}

bool GView::showLayer(int32 id) {
  GViewLayer* layer = findLayer(id);
  if (!layer) return false;
  layer->show();
  return true;
}

bool GView::hideLayer(int32 id) {
  GViewLayer* layer = findLayer(id);
  if (!layer) return false;
  layer->hide();
  return true;
}

bool GView::isLayerShown(int32 id) const {
  GViewLayer* layer = findLayer(id);
  // The visible flag alone is not enough: the layer also needs a parent that is attached.
  return layer && layer->isVisible() && layer->getParent() && layer->getParent()->isAttached();
}

bool GView::hasShownLayer() const {
  if (layers_)
    for (GViewLayer* layer : *layers_)
      if (isLayerShown(layer->getId())) return true;
  return false;
}

bool GView::moveForward(UView* view) {
  const int32 i = indexOfSubview(view);
  // With 3 sub-views, index 1 moves to 2, while index 2 is in front already and gives false, as
  // does a view that is not a sub-view (-1).
  if (i < 0 || i + 1 >= countSubviews()) return false;
  return moveSubviewTo(view, i + 1);
}

bool GView::moveBackward(UView* view) {
  const int32 i = indexOfSubview(view);
  if (i <= 0) return false;
  return moveSubviewTo(view, i - 1);
}

void GView::update(CmObject* changedObject, int32 message) {
  if (auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject))) {
    // A value whose tag names no layer goes on to the base class like any other change.
    if (GViewLayer* layer = findLayer(value->getTag())) {
      if (value->getValue() != 0)
        layer->show();
      else
        layer->hide();
      return;
    }
  }
  UView::update(changedObject, message);
}

GViewLayer::GViewLayer(const URect& frame, int32 id, bool visible)
    : UView(frame, nullptr), id_(id) {
  setAttachment(kAttachAll);
  if (!visible) flags_ &= ~kVisible;
}

CmObject* GViewLayer::clone() const { return new (std::nothrow) GViewLayer(*this); }

bool GViewLayer::show() {
  if (isVisible()) return true;
  flags_ |= kVisible;
  // The flag changes in any case; attaching and redrawing have to wait for a window.
  if (hasWindow()) {
    onAttached(getParent());
    redrawVisible();
  }
  return true;
}

bool GViewLayer::hide() {
  if (!isVisible()) return true;
  flags_ &= ~kVisible;
  if (hasWindow()) {
    onDetached(getParent());
    // The parent redraws, because the hidden layer no longer paints and what lay under it must
    // appear.
    if (UView* parent = getParent()) parent->redrawVisible();
  }
  return true;
}

bool GViewLayer::bringToFront(UView* view) {
  return indexOfSubview(view) >= 0 && UView::bringToFront(view);
}

bool GViewLayer::sendToBack(UView* view) {
  return indexOfSubview(view) >= 0 && moveSubviewTo(view, 0);
}

GViewer::GViewer(const URect& frame, CmObject* model) : GView(frame, model) {}

GViewer::GViewer(const GViewer& other)
    : GView(other),
      selection_(other.selection_),
      viewerFlags_(other.viewerFlags_),
      controller_(other.controller_),
      actionContext_(other.actionContext_) {
  // The copy shares the very same selection object, whose getViewer still names the viewer it had.
  if (selection_) selection_->addReference();
}

CmObject* GViewer::clone() const { return new (std::nothrow) GViewer(*this); }

GSelection* GViewer::getSelection() {
  if (!selection_) selection_ = createSelection();
  return selection_;
}

GSelection* GViewer::createSelection() { return new (std::nothrow) GSelectionList(this); }

void GViewer::setSelection(GSelection* selection) {
  // The caller's reference passes to the viewer. For the selection already held, that reference is
  // one too many and is dropped.
  if (selection == selection_) {
    if (selection) selection->dropReference();
    return;
  }
  if (selection_) selection_->dropReference();
  selection_ = selection;
}

bool GViewer::getSelectionBounds(GSelection*, URect&) { return false; }

int32 GViewer::handleMessage(FMessage& message) {
  if (message.getId() != static_cast<uint32>(kQueryCommand)) return 0;
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  // -1 marks a query without an action, apart from 0 for a command that is not possible or not
  // known here.
  if (!action) return -1;
  if (!action->getCategory().isEqual(FString("Edit"))) return 0;
  const FString& name = action->getName();
  if (name.isEqual(FString("Select All"))) return getSelection() ? 1 : 0;
  if (name.isEqual(FString("Delete")) || name.isEqual(FString("Cut")) ||
      name.isEqual(FString("Copy")) || name.isEqual(FString("Select None"))) {
    GSelection* s = getSelection();
    return s && s->count() > 0 ? 1 : 0;
  }
  if (name.isEqual(FString("Paste"))) return TheClipboard().count() > 0 ? 1 : 0;
  return 0;
}

bool GViewer::isDragFromHere(CmObject* pack) const {
  // A drag between windows of this program arrives as a package of its own; the package
  // the drag started with is the current one.
  auto* drag = static_cast<UDragPack*>(CmObjectCast("UDragPack", pack));
  if (drag && drag->isSourceView(this)) return true;
  UDragPack* current = UDragPack::getCurrent();
  return current && current->isSourceView(this);
}

bool GViewer::acceptsDragPack(const UPoint& p, CmObject* pack) {
  auto* items = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", pack));
  if (!items) return false;
  // The viewer's own drag is accepted without asking about its objects.
  if (isDragFromHere(pack)) return true;
  auto* selection = static_cast<GSelection*>(items->getItem(0, "GSelection"));
  if (!selection) {
    if (items->count() == 0) return true;
    // One acceptable object is enough, here and in the searches below.
    for (int32 i = items->count() - 1; i >= 0; --i)
      if (CmObject* o = items->getItem(i, "CmObject"); o && acceptsObject(p, o)) return true;
    return false;
  }
  GViewer* source = selection->getViewer();
  if (!source) return false;
  if (CmObject* object = source->createDragObject(selection)) {
    // The package is changed by this: the made object replaces the selection, so a later call
    // takes the path for plain items. The package must hold its own reference, because the one
    // from createDragObject is dropped before the object is used again.
    items->removeAll();
    items->add(object);
    object->dropReference();
    return acceptsObject(p, object);
  }
  // An area stands for the objects inside it.
  if (selection->getKind() == GSelection::kKindArea) {
    URect area;
    CmArray inside(0, 10);
    // Without bounds, or when the objects cannot be collected, the area is refused.
    if (!source->getSelectionBounds(selection, area) || !source->collectObjectsInRect(area, inside))
      return false;
    for (int32 i = 0; i < inside.count(); ++i)
      if (CmObject* o = inside.at(i); o && acceptsObject(p, o)) return true;
    return false;
  }
  CmIterator* it = selection->newIterator();
  if (!it) return false;
  bool accepted = false;
  while (!accepted && !it->done()) {
    CmObject* o = it->next();
    // An object that is not accepted directly still counts when the converter can turn it into a
    // GModel.
    accepted = o && (acceptsObject(p, o) || TheConverter().canConvert(o, "GModel"));
  }
  // The iterator belongs to this method, so the loop ends by its condition and not by a return
  // that would leak it.
  delete it;
  return accepted;
}
