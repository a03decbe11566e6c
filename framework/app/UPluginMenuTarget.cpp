/*
 * Turns a menu item's command and enable messages into calls on a hosted component. handleMessage
 * picks the two messages apart, takes the item's interface out of the message and passes it on.
 * Both constructors take a reference and the destructor gives it back, so a clone keeps the
 * component alive by itself.
 */
#include "UPluginMenuTarget.h"
#include "FMessage.h"
#include "IMenu.h"
#include "UMenu.h"

UPluginMenuTarget::UPluginMenuTarget(FUnknown* target) : target_(target) {
  if (target_) target_->addRef();
}

UPluginMenuTarget::UPluginMenuTarget(const UPluginMenuTarget& other)
    : CmObject(other), target_(other.target_) {
  if (target_) target_->addRef();
}

UPluginMenuTarget::~UPluginMenuTarget() {
  if (target_) target_->release();
}

bool UPluginMenuTarget::isA(const char* className) const {
  return CmSameClassName(className, "UPluginMenuTarget");
}
bool UPluginMenuTarget::isTypeOf(const char* className) const {
  return isA(className) || CmObject::isTypeOf(className);
}

int32 UPluginMenuTarget::handleMessage(FMessage& message) {
  const bool execute = message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand));
  const bool query = message.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable));
  if (!execute && !query) return 0;
  if (!target_) return -1;
  // The component's target is its IMenuItemTarget, handed over as such.
  auto* target = static_cast<IMenuItemTarget*>(target_);
  auto* item = static_cast<UMenuItem*>(CmObjectCast("UMenuItem", message.getObject("MenuItem")));
  // A message without a menu item still reaches the component, with a null interface.
  IMenuItem* itemInterface = item ? item->getMenuItemInterface() : nullptr;
  if (execute) {
    target->executeMenuItem(itemInterface);
    return 1;
  }
  const tresult r = target->updateMenuItem(itemInterface);
  // A component that leaves updateMenuItem unimplemented keeps its items enabled; other failures
  // give 0.
  return r == kResultOk || r == kNotImplemented ? 1 : 0;
}
