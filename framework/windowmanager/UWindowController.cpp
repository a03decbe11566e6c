/*
 * Joins a window to the controls of a UI description through five shared values. A changed value
 * arrives in update and acts on the window, while the window's messages arrive in notify and are
 * written back to the values. Both directions look the window up again through getWindow instead
 * of keeping a pointer, so without a matching window they leave things as they are.
 */
#include "UWindowController.h"
#include "FMessage.h"
#include "UDesktop.h"
#include "UStringValue.h"
#include "UValue.h"
#include "UWindow.h"
#include <cstring>
#include <new>

UWindowController::UWindowController()
    : minimize_(new (std::nothrow) UValue),
      maximize_(new (std::nothrow) UValue),
      close_(new (std::nothrow) UValue),
      title_(new (std::nothrow) UStringValue),
      opacity_(new (std::nothrow) UIntValue(0, 100)) {
  // The title is left out because it flows one way, from the window into the value; update has no
  // branch for it.
  for (UValue* v : {minimize_, maximize_, close_, static_cast<UValue*>(opacity_)})
    if (v) v->addDependent(this);
}

UWindowController::UWindowController(const UWindowController& other)
    : CmObject(other),
      IController(other),
      minimize_(other.minimize_),
      maximize_(other.maximize_),
      close_(other.close_),
      title_(other.title_),
      opacity_(other.opacity_),
      key_(other.key_) {
  // A copy shares the value objects themselves, so it takes a reference on each to balance those
  // its destructor drops.
  for (CmObject* v : {static_cast<CmObject*>(minimize_), static_cast<CmObject*>(maximize_),
                      static_cast<CmObject*>(close_), static_cast<CmObject*>(title_),
                      static_cast<CmObject*>(opacity_)})
    if (v) v->addReference();
}

UWindowController::~UWindowController() {
  // The values may outlive this controller when a copy shares them, so it has to leave their
  // dependents before giving up its references.
  for (UValue* v : {minimize_, maximize_, close_, static_cast<UValue*>(opacity_)})
    if (v) v->removeDependent(this);
  for (CmObject* v : {static_cast<CmObject*>(minimize_), static_cast<CmObject*>(maximize_),
                      static_cast<CmObject*>(close_), static_cast<CmObject*>(title_),
                      static_cast<CmObject*>(opacity_)})
    if (v) v->dropReference();
}

bool UWindowController::isA(const char* className) const {
  return CmSameClassName(className, "UWindowController");
}

bool UWindowController::isTypeOf(const char* className) const {
  return isA(className) || CmSameClassName(className, "FController") ||
         CmObject::isTypeOf(className);
}

UValue* UWindowController::getValue(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "window.minimize") == 0) return minimize_;
  if (std::strcmp(name, "window.maximize") == 0) return maximize_;
  if (std::strcmp(name, "window.close") == 0) return close_;
  if (std::strcmp(name, "window.title") == 0) return title_;
  if (std::strcmp(name, "window.opacity") == 0) return opacity_;
  return nullptr;
}

UWindow* UWindowController::getWindow() {
  // Without this test a null key would match the first window whose controller has no object.
  if (!key_) return nullptr;
  return UDesktop::get().findWindowIf([this](UWindow* w) {
    IController* c = w->getController();
    return c && c->getObject() == key_;
  });
}

int32 UWindowController::notify(FMessage& message) {
  if (message.getId() == static_cast<uint32>(UWindow::kMaximizedMessage)) {
    if (maximize_) maximize_->setValue(static_cast<int32>(message.getInt("state")));
    return 1;
  }
  if (message.getId() == static_cast<uint32>(UWindow::kTitleMessage)) {
    if (UWindow* w = getWindow())
      if (title_) title_->setText(w->titleString().text());
    return 1;
  }
  return 0;
}

void UWindowController::update(CmObject* changedObject, int32 message) {
  CmObject::update(changedObject, message);
  UWindow* w = getWindow();
  if (!w || !changedObject) return;
  const uint32 style = w->getStyleFlags();
  // Minimize and close act when their value falls to 0, and leave the value alone otherwise;
  // maximize follows its value both ways.
  if (changedObject == minimize_) {
    if (minimize_->getValue() == 0 && (style & UWindow::kMayMinimize)) w->setMinimized(true);
  } else if (changedObject == maximize_) {
    // A window that may not be maximised gets its value set back to 0, so a control does not show
    // a state the window lacks. The test for non-zero ends it there: a 1 is reset, and an update
    // for the resulting 0 changes nothing more.
    if (style & UWindow::kMayMaximize)
      w->setMaximized(maximize_->getValue() != 0);
    else if (maximize_->getValue() != 0)
      maximize_->setValue(0);
  } else if (changedObject == close_) {
    // The close is posted, not carried out inside the value's update.
    if (close_->getValue() == 0) w->postCloseMessage();
  } else if (changedObject == opacity_) {
    if (style & UWindow::kOpacityMenu) w->setOpacity(opacity_->getNormalized());
  }
}

bool UFloatingWindowController::isA(const char* className) const {
  return CmSameClassName(className, "UFloatingWindowController");
}

bool UFloatingWindowController::isTypeOf(const char* className) const {
  return isA(className) || UWindowController::isTypeOf(className);
}

// Matches the window's controller itself, where the base class compares that controller's object
// with its key.
UWindow* UFloatingWindowController::getWindow() {
  if (!floatingKey_) return nullptr;
  return UDesktop::get().findWindowByController(floatingKey_);
}
