/*
 * Carries out one action or a tree of them and offers actions to the command handlers. execute,
 * undo and redo walk the sub-actions recursively and reach the working code only through messages
 * to the target. send and isEnabled instead hand the action to the command manager's chain and do
 * not message the target themselves. Attributes and the sub-action list are created on first
 * write, which is why the readers accept null for both. The target is a bare pointer, so it must
 * outlive the action or be cleared.
 */
#include "GAction.h"
#include "CmContainer.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FStringIDAttribute.h"
#include "GCommandManager.h"
#include <cstring>

namespace {
CmObject* newAction() { return new (std::nothrow) GAction; }

GAction* subActionAt(const CmLinkedList::Node* node) {
  return static_cast<GAction*>(node->element);
}
} // namespace

CM_DEFINE_CLASS(GAction, CmObject, newAction, 0)

GAction::GAction(const char* category, const char* name)
    : category_(category ? category : ""), name_(name ? name : "") {}

GAction::GAction(const char* category, const char* name, const char* title)
    : title_(title ? title : ""), category_(category ? category : ""), name_(name ? name : "") {}

GAction::GAction(const GAction& other)
    : CmObject(other),
      done_(other.done_),
      target_(other.target_),
      title_(other.title_),
      category_(other.category_),
      name_(other.name_) {
  // Attributes and sub-actions are still null here, so the copy builds its own; a sub-action that
  // cannot be cloned is left out.
  copyAttributes(other.attributes_);
  if (other.actions_)
    for (const CmLinkedList::Node* n = other.actions_->getHead(); n; n = n->next)
      if (auto* sub = static_cast<GAction*>(subActionAt(n)->clone())) addAction(sub);
}

GAction::~GAction() {
  delete attributes_;
  if (actions_) actions_->dropReference();
}

GAction* GAction::copy() const {
  auto* action = new (std::nothrow) GAction(category_.text(), name_.text(), title_.text());
  if (action) action->copyAttributes(attributes_);
  return action;
}

// A null argument matches nothing, not even an empty category or name.
bool GAction::is(const char* category, const char* name) const {
  return category && name && std::strcmp(category_.text(), category) == 0 &&
         std::strcmp(name_.text(), name) == 0;
}

// Attributes --------------------------------------------------------------------------

FAttributeList* GAction::attributeList() {
  if (!attributes_) attributes_ = new (std::nothrow) FAttributeList;
  return attributes_;
}

// A stored 0 and a missing attribute look the same here; hasAttribute tells them apart.
int64 GAction::getInt(const char* name) const {
  int64 value = 0;
  if (attributes_ && attributes_->getInt(name, value)) return value;
  return 0;
}

bool GAction::setInt(const char* name, int64 value) {
  FAttributeList* list = attributeList();
  return list && list->setInt(name, value);
}

double GAction::getFloat(const char* name) const {
  double value = 0;
  if (attributes_ && attributes_->getFloat(name, value)) return value;
  return 0;
}

bool GAction::setFloat(const char* name, double value) {
  FAttributeList* list = attributeList();
  return list && list->setFloat(name, value);
}

const char* GAction::getString(const char* name) const {
  const FStringIDAttribute* entry = attributes_ ? attributes_->find(name) : nullptr;
  return entry ? entry->getString() : nullptr;
}

bool GAction::setString(const char* name, const char* text) {
  FAttributeList* list = attributeList();
  return list && list->setString(name, text, 0);
}

void* GAction::getPointer(const char* name) const {
  const FStringIDAttribute* entry = attributes_ ? attributes_->find(name) : nullptr;
  return entry ? entry->getPointer() : nullptr;
}

bool GAction::setPointer(const char* name, void* pointer) {
  FAttributeList* list = attributeList();
  FStringIDAttribute* entry = list ? list->lookup(name, 0) : nullptr;
  if (!entry) return false;
  entry->setPointer(pointer);
  return true;
}

bool GAction::setObject(const char* name, CmObject* object, bool owned) {
  if (!object) return removeAttribute(name);
  FAttributeList* list = attributeList();
  if (!list) {
    // An owned reference is used up even on this failure, so the caller must not drop it again.
    if (owned) object->dropReference();
    return false;
  }
  return list->setObject(name, object, owned ? FAttributeList::kOwned : FAttributeList::kShared);
}

CmObject* GAction::getObject(const char* name) const {
  return attributes_ ? attributes_->getObject(name, nullptr) : nullptr;
}

bool GAction::hasAttribute(const char* name) const {
  return attributes_ && attributes_->find(name) != nullptr;
}

bool GAction::removeAttribute(const char* name) { return attributes_ && attributes_->remove(name); }

void GAction::clearAttributes() {
  delete attributes_;
  attributes_ = nullptr;
}

void GAction::copyAttributes(const FAttributeList* source) {
  if (!source || source->count() == 0) {
    clearAttributes();
    return;
  }
  // The new list is built before the old one goes: with no memory the old attributes stay, and
  // passing the action's own list works.
  auto* copy = new (std::nothrow) FAttributeList(*source);
  if (!copy) return;
  delete attributes_;
  attributes_ = copy;
}

// Sub-actions -------------------------------------------------------------------------

bool GAction::addAction(GAction* action) {
  if (!action) return false;
  if (!actions_) {
    actions_ = new (std::nothrow) CmLinkedList;
    if (!actions_) {
      action->dropReference();
      return false;
    }
    // The list must own its elements, since addAction passes the caller's reference on and the
    // destructor drops only the list.
    actions_->setOwnership(CmContainer::kOwning);
  }
  if (actions_->append(action)) return true;
  // The reference was already handed over, so a failed append ends it here; the caller must not
  // count on the action afterwards.
  action->dropReference();
  return false;
}

int32 GAction::countActions(bool recursive) const {
  if (!actions_) return 0;
  int32 n = actions_->count();
  if (recursive)
    for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next)
      n += subActionAt(node)->countActions(true);
  return n;
}

GAction* GAction::getAction(int32 index) const {
  return actions_ ? static_cast<GAction*>(actions_->at(index)) : nullptr;
}

int32 GAction::sendToTarget(int32 id) {
  if (!target_) return 0;
  FMessage message(id);
  message.setObject("Action", this, false);
  return target_->handleMessage(message);
}

void GAction::execute() {
  if (actions_) {
    // A sub-action that changed nothing has nothing to undo: it leaves the list.
    for (CmLinkedList::Node* node = actions_->getHead(); node;) {
      GAction* sub = subActionAt(node);
      // The next node is taken before the sub-action can be removed, because removal takes its
      // node out of the list.
      node = node->next;
      sub->execute();
      if (!sub->isDone()) actions_->removeObject(sub);
    }
  }
  sendToTarget(kDo);
  // Sub-actions that stayed make the parent done, for example two left out of three. Without any,
  // done_ keeps what the target set during kDo, or its earlier value, as it is not reset here.
  if (actions_ && actions_->count() > 0) done_ = 1;
}

void GAction::undo() {
  // With three sub-actions the order is index 2, 1, 0 and then the target, so later changes come
  // off before the earlier ones they may rest on.
  if (actions_)
    for (int32 i = actions_->count() - 1; i >= 0; --i)
      if (auto* sub = static_cast<GAction*>(actions_->at(i))) sub->undo();
  sendToTarget(kUndo);
}

void GAction::redo() {
  if (actions_)
    for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next)
      subActionAt(node)->redo();
  sendToTarget(kRedo);
}

bool GAction::hasTarget() const {
  if (target_) return true;
  if (actions_)
    for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next)
      if (subActionAt(node)->hasTarget()) return true;
  return false;
}

bool GAction::refersTo(const CmObject* object) const {
  if (!object) return false;
  if (target_ == object) return true;
  if (actions_)
    for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next)
      if (subActionAt(node)->refersTo(object)) return true;
  return false;
}

bool GAction::removeAction(GAction* action) {
  if (!actions_ || !action || actions_->count() == 0) return false;
  if (actions_->containsObject(action)) return actions_->removeObject(action);
  // The action is not a direct sub-action, so each branch is tried in turn. The list may change
  // inside the loop because the method returns right after.
  for (CmLinkedList::Node* node = actions_->getHead(); node; node = node->next) {
    GAction* sub = subActionAt(node);
    if (!sub->removeAction(action)) continue;
    // A branch without targets has nobody left to message, so it goes as a whole, along with any
    // sub-actions it still has.
    if (!sub->hasTarget()) actions_->removeObject(sub);
    return true;
  }
  return false;
}

GAction* GAction::findSubAction(const GActionFilter& filter) const {
  if (!actions_) return nullptr;
  for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next) {
    GAction* sub = subActionAt(node);
    // A sub-action is tested before its own sub-actions. The action on which the search starts is
    // not tested, so a caller such as findIn checks it first.
    if (filter.accepts(*sub)) return sub;
    if (GAction* found = sub->findSubAction(filter)) return found;
  }
  return nullptr;
}

void GAction::collectActions(CmContainer& out) const {
  if (!actions_) return;
  for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next) {
    out.add(subActionAt(node));
    subActionAt(node)->collectActions(out);
  }
}

bool GAction::getDescription(CmString& text) {
  bool described = false;
  if (target_) {
    FMessage message(kGetDescription);
    message.setObject("Action", this, false);
    message.setObject("String", &text, false);
    // Only the answer 1 counts as described; the sub-actions are asked either way, so one text can
    // gather several descriptions.
    described = target_->handleMessage(message) == 1;
  }
  if (actions_)
    for (const CmLinkedList::Node* node = actions_->getHead(); node; node = node->next)
      if (subActionAt(node)->getDescription(text)) described = true;
  return described;
}

// The handler chain -------------------------------------------------------------------

int32 GAction::send() {
  if (gMessenger && gMessenger->isBlocked()) return -1;
  FMessage message(kPerform);
  message.setObject("Action", this, false);
  return GCommandManager::get().sendToChain(message);
}

// Unlike send, this asks even while delivery is blocked; a refusal (-1) and no answer (0) both
// read as false.
bool GAction::isEnabled() {
  FMessage message(kQuery);
  message.setObject("Action", this, false);
  return GCommandManager::get().sendToChain(message) > 0;
}
