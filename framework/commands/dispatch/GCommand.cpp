#include "GCommand.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "CmLinkedList.h"
#include "FAttributes.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "UApplication.h"
#include "IViewServices.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include "UValue.h"
#include <cstring>

namespace {
CmObject* newCommand() { return new (std::nothrow) GCommand; }

// The standard commands whose menu items the application keeps.
const char* const kKeptFile[] = {"PageSetup",   "Print",        "Close",   "New",
                                 "Open",        "Save",         "Save As", "Revert",
                                 "Preferences", "Key Commands", "Quit"};
const char* const kKeptEdit[] = {"Undo", "Redo", "Cut", "Copy", "Paste"};

template <size_t N>
bool listed(const char* const (&list)[N], const char* name) {
  for (const char* entry : list)
    if (std::strcmp(entry, name) == 0) return true;
  return false;
}
} // namespace

CM_DEFINE_CLASS(GCommand, CmObject, newCommand, 0)

GCommand::GCommand(const char* category, const char* name, const char* title)
    : category_(category ? category : ""), name_(name ? name : "") {
  title_ = title && *title ? title : (name_.isEmpty() ? "" : translateText(name_.text()));
}

GCommand::GCommand(const GCommand& other)
    : CmObject(other),
      category_(other.category_),
      name_(other.name_),
      title_(other.title_),
      keys_(other.keys_),
      flags_(other.flags_) {}

GCommand& GCommand::operator=(const GCommand& other) {
  if (this == &other) return *this;
  category_ = other.category_;
  name_ = other.name_;
  title_ = other.title_;
  keys_.removeAll();
  keys_.addAll(other.keys_);
  flags_ = other.flags_;
  return *this;
}

GCommand& GCommand::lastPerformed() {
  static GCommand record;
  return record;
}

bool GCommand::is(const char* category, const char* name) const {
  return category && name && std::strcmp(category_.text(), category) == 0 &&
         std::strcmp(name_.text(), name) == 0;
}

int32 GCommand::perform(uint32 keyCode) {
  if (std::strcmp(category_.text(), "File") != 0 && std::strcmp(name_.text(), "Key Commands") != 0)
    lastPerformed() = *this;
  if (!isActive()) return -1;
  if (UApplication::getApplication()) {
    FString kind("GCommandFire-");
    kind += category_;
    GCommandManager::countUsage(kind.text(), name_.text());
  }
  auto* action = new (std::nothrow)
      GAction(category_.text(), name_.text(), title_.isEmpty() ? name_.text() : title_.text());
  if (!action) return 0;
  if (keyCode != 0) action->setInt("KeyCommand", keyCode);
  // Inside the idle pass the action waits for the messenger instead of running amid the
  // idle handlers.
  if (IViewServices::get().isInIdle() && gMessenger) {
    auto* message = new (std::nothrow) FMessage("PerformAction");
    if (message) {
      message->setObject("Action", action, true);
      gMessenger->post(&GCommandManager::get(), message);
      gMessenger->skipNextFlush();
      return 1;
    }
  }
  const int32 result = action->send();
  action->dropReference();
  return result;
}

bool GCommand::isEnabled(FMessage* query) {
  GAction action(category_.text(), name_.text(), title_.text());
  if (query)
    if (CmObject* item = query->getObject("MenuItem"))
      action.setObject("CommandMenuItem", item, false);
  const bool enabled = action.isEnabled();
  action.removeAttribute("CommandMenuItem");
  return enabled;
}

bool GCommand::isHideable() const {
  if (!(flags_ & kHideable)) return false;
  if (std::strcmp(category_.text(), "File") == 0 && listed(kKeptFile, name_.text())) return false;
  if (std::strcmp(category_.text(), "Edit") == 0 && listed(kKeptEdit, name_.text())) return false;
  return true;
}

void GCommand::updateActive(bool force) {
  if (!isHideable() || force)
    flags_ |= kActive;
  else
    flags_ &= ~kActive;
}

bool GCommand::addKey(const UKeyCode& key) {
  if (key.isEmpty()) return false;
  return keys_.add(key);
}

UKeyCode GCommand::getKey(int32 index) const {
  return index >= 0 && index < countKeys() ? keys_.at(index) : UKeyCode();
}

bool GCommand::storeAttributes(const GCommandManager& manager, FAttributes& attributes) const {
  attributes.setFString("Name", name_);
  CmLinkedList found;
  manager.findKeyCommands(category_.text(), name_.text(), found);
  const int32 n = found.count();
  for (int32 i = 0; i < n; ++i) {
    FString text;
    static_cast<GKeyCommand*>(found.at(i))->getKey().toString(text, false);
    if (n == 1)
      attributes.setFString("Key", text);
    else
      attributes.setStringList("Key", text.text(), true);
  }
  return true;
}

int32 GCommand::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(1002))) {
    perform(0);
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(1003))) return isEnabled(&message) ? 1 : -1;
  return 0;
}

void GCommand::update(CmObject* changedObject, int32) {
  if (changedObject && changedObject->isTypeOf("UValue") &&
      static_cast<UValue*>(changedObject)->getValue() != 0)
    perform(0);
}
