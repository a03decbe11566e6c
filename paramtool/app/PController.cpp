/*
 * Turns changes of four button values into actions on the open document and builds the views that
 * show it. The constructor registers one value per tag, createButton binds a control to the value
 * of its tag, and a change of that value arrives in update, which acts on the tag. The tree is
 * built from the model on the first createTreeView call and then kept through the informer;
 * setConsole has to come before that call, because the builder is given the console as it is then.
 */
#include "PController.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GTree.h"
#include "GTreeView.h"
#include "PApplication.h"
#include "PInformer.h"
#include "PParamBuilder.h"
#include "UConsole.h"
#include "QXMParamStructure.h"
#include "UControl.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UValue.h"
#include "UView.h"
#include <new>

namespace {
struct Button {
  int32 tag;
  UTranslatableString title;
  UTranslatableString tooltip;
};
Button gButtons[] = {{PController::kExpandAll, {"+ All", 0}, {"Expand All", 0}},
                     {PController::kCollapseAll, {"- All", 0}, {"Collapse All", 0}},
                     {PController::kRefresh, {"<->", 0}, {"Refresh", 0}},
                     {PController::kEdit, {"Edit", 0}, {"Edit", 0}}};
} // namespace

PController::PController(QXMParamStructure* model, const char* title)
    : model_(model), title_(title ? title : "") {
  // Keeps the model alive as long as this controller, whoever else lets it go; the destructor
  // gives the reference back.
  if (model_) model_->addReference();
  addBoolValue(this, kExpandAll, "expandAll");
  addBoolValue(this, kCollapseAll, "collapseAll");
  addBoolValue(this, kRefresh, "refresh");
  addBoolValue(this, kEdit, "edit");
}

PController::~PController() {
  if (model_) model_->dropReference();
  if (informer_) informer_->dropReference();
  removeAllValues();
}

UControl* PController::createButton(const URect& rect, int32 tag, const char* title,
                                    const char* tooltip) {
  UScheme* scheme = UScheme::getDefault();
  UValue* value = findEntry(tag);
  if (!scheme || !value) return nullptr;
  auto* button = static_cast<UControl*>(
      CmObjectCast("UControl", scheme->createControl(0, rect, 0, value, title)));
  if (button) button->setTooltip(tooltip);
  return button;
}

UView* PController::createButtonBar(const URect& rect) {
  UScheme* scheme = UScheme::getDefault();
  auto* bar = new (std::nothrow) UView(rect, nullptr);
  // Without a scheme the bar comes back empty, not null; null means only that the view could not
  // be allocated.
  if (!bar || !scheme) return bar;
  // With metrics 0, 1 and 2 at 10, 20 and 160, g is 5 and w is 80, so the buttons start at x = 5,
  // 90, 175 and 260.
  const int32 w = scheme->getMetric(2) / 2, h = scheme->getMetric(1), g = scheme->getMetric(0) / 2;
  URect r(0, 0, w, h);
  r.offset(g, g);
  for (Button& b : gButtons) {
    if (UControl* button = createButton(r, b.tag, UTranslatableString::get(b.title),
                                        UTranslatableString::get(b.tooltip)))
      bar->addView(button);
    // The step is taken even when a button could not be made, so the others keep their places.
    r.offset(g + w, 0);
  }
  return bar;
}

UView* PController::createTreeView(const URect& rect) {
  if (!informer_) {
    auto* tree = new (std::nothrow) GTree(title_.text(), nullptr, GTree::kTakesReferences);
    if (!tree) return nullptr;
    if (model_) {
      PParamBuilder builder(console_);
      // A walk stopped by a limit keeps what it built; its message went to the console.
      (void)model_->build(&builder, tree->getRoot());
    }
    informer_ = new (std::nothrow) PInformer(tree, model_);
    // The informer holds the tree from here on, so the creator's own reference goes.
    tree->dropReference();
    if (!informer_) return nullptr;
  }
  // Column header, column separators and grid lines.
  return new (std::nothrow) GTreeView(rect, informer_, kTreeViewOptions, kTreeScrollStyle, 16);
}

void PController::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || value->getValue() == 0) {
    CmObject::update(changedObject, message);
    return;
  }
  PApplication* app = PApplication::get();
  switch (value->getTag()) {
    case kExpandAll:
    case kCollapseAll:
      if (GTree* tree = informer_ ? informer_->getTree() : nullptr) {
        tree->expandAll(value->getTag() == kExpandAll);
        tree->changed(0);
      }
      break;
    case kRefresh:
      // The reload destroys this controller: it happens later, from the main loop.
      if (app && gMessenger)
        if (auto* refresh = new (std::nothrow) FMessage("refresh")) gMessenger->post(app, refresh);
      break;
    case kEdit:
      if (app) {
        // Handled before this call returns, so the message can live on the stack; the posted
        // refresh has to outlast the call.
        FMessage edit("edit");
        app->handleMessage(edit);
      }
      break;
    default: break;
  }
}
