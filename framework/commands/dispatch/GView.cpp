#include "GView.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GSelection.h"
#include "UClipboard.h"
#include "UConverter.h"
#include "UDragPack.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newView() { return new (std::nothrow) GView; }
CmObject* newViewer() { return new (std::nothrow) GViewer; }
} // namespace

CM_DEFINE_CLASS(GView, UView, newView, 0)
CM_DEFINE_CLASS(GViewer, GView, newViewer, 0)

GView::GView(const URect& frame, CmObject* model) : UView(frame, nullptr) { setModel(model); }

GView::GView(const GView& other) : UView(other) { setModel(other.model_); }

GView::~GView() { setModel(nullptr); }

CmObject* GView::clone() const { return new (std::nothrow) GView(*this); }

void GView::setModel(CmObject* model) {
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

GViewer::GViewer(const URect& frame, CmObject* model) : GView(frame, model) {}

GViewer::GViewer(const GViewer& other)
    : GView(other),
      selection_(other.selection_),
      viewerFlags_(other.viewerFlags_),
      controller_(other.controller_),
      actionContext_(other.actionContext_) {
  if (selection_) selection_->addReference();
}

GViewer::~GViewer() {
  if (selection_) {
    selection_->setNotify(false);
    if (selection_->getViewer() == this) selection_->setViewer(nullptr);
    selection_->dropReference();
    selection_ = nullptr;
  }
}

CmObject* GViewer::clone() const { return new (std::nothrow) GViewer(*this); }

GSelection* GViewer::getSelection() {
  if (!selection_) selection_ = createSelection();
  return selection_;
}

GSelection* GViewer::createSelection() { return new (std::nothrow) GSelectionList(this); }

void GViewer::setSelection(GSelection* selection) {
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

bool GViewer::onDragEnter(const UPoint& p, CmObject* pack) {
  if (isDragFromHere(pack)) return true;
  return acceptsDragPack(p, pack);
}

bool GViewer::onDragLeave(const UPoint&, CmObject*) { return true; }

bool GViewer::onAttached(UView* parent) {
  if (UWindow* window = getWindow()) controller_ = window->getController();
  return GView::onAttached(parent);
}

bool GViewer::acceptsDragPack(const UPoint& p, CmObject* pack) {
  auto* items = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", pack));
  if (!items) return false;
  if (isDragFromHere(pack)) return true;
  auto* selection = static_cast<GSelection*>(items->getItem(0, "GSelection"));
  if (!selection) {
    if (items->count() == 0) return true;
    for (int32 i = items->count() - 1; i >= 0; --i)
      if (CmObject* o = items->getItem(i, "CmObject"); o && acceptsObject(p, o)) return true;
    return false;
  }
  GViewer* source = selection->getViewer();
  if (!source) return false;
  if (CmObject* object = source->createDragObject(selection)) {
    items->removeAll();
    items->add(object);
    object->dropReference();
    return acceptsObject(p, object);
  }
  CmIterator* it = selection->newIterator();
  if (!it) return false;
  bool accepted = false;
  while (!accepted && !it->done()) {
    CmObject* o = it->next();
    accepted = o && (acceptsObject(p, o) || TheConverter().canConvert(o, "GModel"));
  }
  delete it;
  return accepted;
}
