/*
 * Builds an action and offers it to the command manager's handler chain, to be performed or only
 * to ask whether it is enabled; either way a fresh message carries the action itself.
 */
#include "GAction.h"
#include "FClass.h"
#include "GCommandManager.h"
#include <cstring>

namespace {
CmObject* newAction() { return new (std::nothrow) GAction; }
} // namespace

CM_DEFINE_CLASS(GAction, CmObject, newAction, 0)

GAction::GAction(const char* category, const char* name, const char* title)
    : category_(category ? category : ""), name_(name ? name : "") {
  // An empty title falls back to the name just as a null one does; it is read from the member, so
  // a null name gives an empty title.
  title_ = title && *title ? title : name_.text();
}

GAction::GAction(const GAction& other)
    : CmObject(other),
      category_(other.category_),
      name_(other.name_),
      title_(other.title_),
      attributes_(other.attributes_) {}

bool GAction::is(const char* category, const char* name) const {
  return category && name && std::strcmp(category_.text(), category) == 0 &&
         std::strcmp(name_.text(), name) == 0;
}

bool GAction::hasAttribute(const char* name) const {
  return attributes_.attributes().find(FMessage::hashName(name)) != nullptr;
}

void GAction::setObjectAttribute(const char* name, CmObject* object) {
  // Null is stored as it is, with no reference to take.
  if (object) object->addReference();
  attributes_.setObject(name, object, true);
}

int32 GAction::send() {
  FMessage message(kPerform);
  message.setObject("Action", this, false);
  return GCommandManager::get().sendToChain(message);
}

bool GAction::isEnabled() {
  FMessage message(kQuery);
  message.setObject("Action", this, false);
  return GCommandManager::get().sendToChain(message) > 0;
}
