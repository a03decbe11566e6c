#include "GCommandCategory.h"
#include "FClass.h"
#include "GCommand.h"
#include "UTranslator.h"

namespace {
CmObject* newCategory() { return new (std::nothrow) GCommandCategory; }
} // namespace

CM_DEFINE_CLASS(GCommandCategory, CmObject, newCategory, 0)

GCommandCategory::GCommandCategory() { commands_.setOwnership(CmContainer::kOwning); }

GCommandCategory::GCommandCategory(const char* name) : name_(name ? name : "") {
  commands_.setOwnership(CmContainer::kOwning);
  const char* t = name_.isEmpty() ? nullptr : UTranslator::global().translate(name_.text());
  title_ = t && *t ? t : name_.text();
}

GCommandCategory::GCommandCategory(const GCommandCategory& other)
    : CmObject(other), name_(other.name_), title_(other.title_) {
  commands_.setOwnership(CmContainer::kOwning);
  for (const CmLinkedList::Node* n = other.commands_.getHead(); n; n = n->next)
    if (auto* copy = static_cast<GCommand*>(n->element->clone())) addCommand(copy);
}

GCommandCategory::~GCommandCategory() { removeAllCommands(); }

bool GCommandCategory::addCommand(GCommand* command) {
  if (!command) return false;
  if (commands_.append(command)) return true;
  command->dropReference();
  return false;
}

bool GCommandCategory::removeCommand(GCommand* command) {
  return command && commands_.containsObject(command) && commands_.removeObject(command);
}

void GCommandCategory::removeAllCommands() { commands_.removeAll(); }

GCommand* GCommandCategory::getCommandAt(int32 index) const {
  return static_cast<GCommand*>(commands_.at(index));
}

int32 GCommandCategory::indexOfCommand(const GCommand* command) const {
  int32 i = 0;
  for (const CmLinkedList::Node* n = commands_.getHead(); n; n = n->next, ++i)
    if (n->element == command) return i;
  return -1;
}

GCommand* GCommandCategory::findCommand(const char* name) const {
  for (const CmLinkedList::Node* n = commands_.getHead(); n; n = n->next) {
    auto* c = static_cast<GCommand*>(n->element);
    if (c->getName().compare(name ? name : "", 0) == 0) return c;
  }
  return nullptr;
}
