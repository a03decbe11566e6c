/*
 * Keeps a named list of commands and owns one reference on each: adding takes the reference over,
 * and each way out of the list, destruction included, drops it.
 */
#include "GCommandCategory.h"
#include "FClass.h"
#include "GCommand.h"
#include "UTranslator.h"
#include <algorithm>

namespace {
CmObject* newCategory() { return new (std::nothrow) GCommandCategory; }
} // namespace

CM_DEFINE_CLASS(GCommandCategory, CmObject, newCategory, 0)

GCommandCategory::GCommandCategory(const char* name) : name_(name ? name : "") {
  // An empty name is not translated; a missing or empty translation leaves the name as the title.
  const char* t = name_.isEmpty() ? nullptr : UTranslator::global().translate(name_.text());
  title_ = t && *t ? t : name_.text();
}

GCommandCategory::GCommandCategory(const GCommandCategory& other)
    : CmObject(other), name_(other.name_), title_(other.title_) {
  // Commands are cloned, not shared; one whose clone fails is left out, so the copy can be
  // shorter.
  for (GCommand* c : other.commands_)
    if (auto* copy = static_cast<GCommand*>(c->clone())) commands_.push_back(copy);
}

GCommandCategory::~GCommandCategory() { removeAllCommands(); }

void GCommandCategory::addCommand(GCommand* command) {
  if (command) commands_.push_back(command);
}

bool GCommandCategory::removeCommand(GCommand* command) {
  auto it = std::find(commands_.begin(), commands_.end(), command);
  if (it == commands_.end()) return false;
  // The pointer leaves the list before its reference is dropped, since that may destroy the
  // command.
  commands_.erase(it);
  command->dropReference();
  return true;
}

void GCommandCategory::removeAllCommands() {
  while (!commands_.empty()) {
    GCommand* c = commands_.back();
    commands_.pop_back();
    c->dropReference();
  }
}

GCommand* GCommandCategory::getCommandAt(int32 index) const {
  return index >= 0 && index < countCommands() ? commands_[static_cast<size_t>(index)] : nullptr;
}

GCommand* GCommandCategory::findCommand(const char* name) const {
  for (GCommand* c : commands_)
    if (c->getName().compare(name ? name : "", 0) == 0) return c;
  return nullptr;
}
