/*
 * Binds a switch value to a command by handing it to setCommand, either directly or after a
 * manager lookup, and gives it back through a checked cast.
 */
#include "GCommandValue.h"
#include "FClass.h"
#include "GCommand.h"
#include "GCommandManager.h"

namespace {
CmObject* newCommandValue() { return new (std::nothrow) GCommandValue; }
} // namespace

CM_DEFINE_CLASS(GCommandValue, UValue, newCommandValue, 0)

GCommandValue::GCommandValue(GCommand* command) { setCommand(command, 0, false); }

GCommandValue::GCommandValue(const char* category, const char* name) {
  setCommand(GCommandManager::get().findCommand(category, name), 0, false);
}

GCommand* GCommandValue::getGCommand() const {
  return static_cast<GCommand*>(CmObjectCast("GCommand", getCommand()));
}
