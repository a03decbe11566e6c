// The command manager's component interface (IActionManager) and the wrapper of a
// component's command handler.
#include "GPlugCommandHandler.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FUID.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "IActionManager.h"
#include "IViewServices.h"

// Components ask for these interfaces by identifier, so the values must stay as they are for
// existing components to find them.
const FUID IID_IActionManager(0x762F3F61, 0x11D14115, 0x92F97AC6, 0xF239460F);
const FUID IID_IPlugCommandInterpreter(0x6B9BCBD8, 0xB24F4DFA, 0xA50E2FB9, 0xEC5D18F7);

namespace {
CmObject* newPlugHandler() { return new (std::nothrow) GPlugCommandHandler; }

// Components ask the host for the manager's interface (no reference: the manager lives as
// long as the process).
FUnknown* hostActionManager() {
  // Without a manager the component gets null and has to cope with that.
  GCommandManager* manager = GCommandManager::peek();
  return manager ? manager->getActionManager() : nullptr;
}
void registerActionManagerHostClass() {
  FHostClasses::registerHostClass(IID_IActionManager, &hostActionManager);
}
// The registering function is handed over during static initialisation, so no other code has to
// call it.
FHostClassInit gActionManagerHostClass(&registerActionManagerHostClass);

GAction* plugActionOf(FMessage& message) {
  // A missing object or one of another class gives null, which handleMessage answers with 0.
  return static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
}
} // namespace

CM_DEFINE_CLASS(GPlugCommandHandler, CmObject, newPlugHandler, 0)

// GPlugCommandHandler -------------------------------------------------------------------

GPlugCommandHandler::GPlugCommandHandler(IPlugCommandHandler* handler) : handler_(handler) {
  if (handler_) handler_->addRef();
}

GPlugCommandHandler::GPlugCommandHandler(const GPlugCommandHandler& other)
    : CmObject(other), handler_(other.handler_) {
  // Each wrapper holds its own reference, because each destructor releases one.
  if (handler_) handler_->addRef();
}

GPlugCommandHandler::~GPlugCommandHandler() {
  if (handler_) handler_->release();
}

int32 GPlugCommandHandler::handleMessage(FMessage& message) {
  if (!handler_) return 0;
  GAction* action = plugActionOf(message);
  if (!action) return 0;
  const bool perform = message.isMessage(static_cast<uint32>(GAction::kPerform));
  // Both messages use the same call; the last argument is true for a query, telling the component
  // to check only and not to act.
  if (perform || message.isMessage(static_cast<uint32>(GAction::kQuery))) {
    const tresult r =
        handler_->handleCommand(action->getCategory().text(), action->getName().text(), !perform);
    // Success becomes 1, an internal error -1 and any other result 0. The difference matters to
    // callers such as a macro, which stops at -1 but goes on after 0.
    if (r == kResultOk) return 1;
    return r == kInternalError ? -1 : 0;
  }
  if (message.isMessage("EditorCanInterpret")) {
    IPlugCommandInterpreter* interpreter = nullptr;
    TUID iid;
    IID_IPlugCommandInterpreter.toTUID(iid);
    // The interpreter is optional: a component without one is taken as unable to interpret the
    // action. The pointer is tested as well as the result, so a success without an object is not
    // followed.
    if (handler_->queryInterface(iid, reinterpret_cast<void**>(&interpreter)) != kResultOk ||
        !interpreter)
      return 0;
    const tresult r =
        interpreter->canInterpret(action->getCategory().text(), action->getName().text());
    // A successful queryInterface hands over a reference, which is given back once the answer is
    // in.
    interpreter->release();
    return r == kResultOk ? 1 : 0;
  }
  return 0;
}

// IActionManager --------------------------------------------------------------------------

tresult GCommandManager::ActionManager::addCommand(const char* category, const char* name) {
  if (!category || !name) return kInvalidArgument;
  GCommand* command = owner_.findOrAddCommand(category, name, nullptr);
  if (!command) return kResultFalse;
  // The flag is cleared on a command that was registered before as well as on a new one.
  command->setFlags(command->getFlags() & ~GCommand::kHideable);
  return kResultOk;
}

tresult GCommandManager::ActionManager::removeCommand(const char* category, const char* name) {
  owner_.removeCommand(category, name);
  // The answer is the same whether or not such a command was registered.
  return kResultOk;
}

tresult GCommandManager::ActionManager::addCommandHandler(IPlugCommandHandler* handler) {
  if (!handler) return kInvalidArgument;
  auto* wrapper = new (std::nothrow) GPlugCommandHandler(handler);
  if (!wrapper) return kInternalError;
  // The reference from new is not dropped here; removeCommandHandler drops it when the component
  // takes its handler back.
  owner_.addHandler(wrapper);
  return kResultOk;
}

tresult GCommandManager::ActionManager::removeCommandHandler(IPlugCommandHandler* handler) {
  for (int32 i = 0; i < owner_.countHandlers(); ++i) {
    // The list can hold handlers of other classes, for which the cast gives null, and these are
    // passed over. Only the first match goes, so a component that added its handler twice must
    // remove it twice.
    auto* wrapper = static_cast<GPlugCommandHandler*>(
        CmObjectCast("GPlugCommandHandler", owner_.getHandlerAt(i)));
    if (!wrapper || wrapper->getHandler() != handler) continue;
    // The wrapper leaves the list before its reference is dropped, since the drop may destroy it
    // and release the component's handler.
    owner_.removeHandler(wrapper);
    wrapper->dropReference();
    return kResultOk;
  }
  return kResultFalse;
}

tresult GCommandManager::ActionManager::performCommand(const char* category, const char* name) {
  if (!category || !name) return kInvalidArgument;
  GCommand* registered = owner_.findCommand(category, name);
  if (!IViewServices::isMainThread()) {
    // Off the main thread the command performs itself when the message is delivered; an
    // unregistered command has nobody to deliver it to and is not performed.
    if (!registered || !gMessenger) return kResultOk;
    // Success here means that the message was posted. The command's own result comes later and
    // does not reach this caller.
    return GCommandManager::postPerform(registered) ? kResultOk : kInternalError;
  }
  GCommand* command = registered;
  GCommand* temporary = nullptr;
  if (!command) {
    temporary = new (std::nothrow) GCommand(category, name, nullptr);
    if (!temporary) return kInternalError;
    command = temporary;
  }
  const int32 result = command->perform(0);
  if (temporary) temporary->dropReference();
  // This reverses the mapping in handleMessage: 1 is success, -1 an internal error, and the rest,
  // 0 included, becomes kResultFalse.
  if (result == 1) return kResultOk;
  return result == -1 ? kInternalError : kResultFalse;
}

tresult GCommandManager::ActionManager::isCommandEnabled(const char* category, const char* name) {
  if (!category || !name) return kInvalidArgument;
  if (GCommand* command = owner_.findCommand(category, name))
    return command->isEnabled(nullptr) ? kResultOk : kResultFalse;
  // This object ends with the call, so nothing asked by isEnabled may hold on to it.
  GCommand temporary(category, name, nullptr);
  return temporary.isEnabled(nullptr) ? kResultOk : kResultFalse;
}

tresult GCommandManager::ActionManager::getCategoryName(int32 index, const char** name) {
  // The index is checked through the null that getCategoryAt gives. The caller receives a pointer
  // to text it does not own, and should copy it to keep it.
  GCommandCategory* category = owner_.getCategoryAt(index);
  if (!category || !name) return kInvalidArgument;
  *name = category->getName().text();
  return kResultOk;
}

int32 GCommandManager::ActionManager::findCategory(const char* name) {
  return owner_.indexOfCategory(owner_.findCategory(name));
}

tresult GCommandManager::ActionManager::getCategoryTitle(int32 index, const char** title) {
  GCommandCategory* category = owner_.getCategoryAt(index);
  if (!category || !title) return kInvalidArgument;
  *title = category->getTitle().text();
  return kResultOk;
}

int32 GCommandManager::ActionManager::countCommands(int32 categoryIndex) {
  GCommandCategory* category = owner_.getCategoryAt(categoryIndex);
  // -1 marks a bad category index, which keeps it apart from 0 for a category without commands.
  return category ? category->countCommands() : -1;
}

tresult GCommandManager::ActionManager::getCommandName(int32 categoryIndex, int32 commandIndex,
                                                       const char** name) {
  GCommandCategory* category = owner_.getCategoryAt(categoryIndex);
  // A bad category index and a bad command index both end as a null command, so one test covers
  // the two.
  GCommand* command = category ? category->getCommandAt(commandIndex) : nullptr;
  if (!command || !name) return kInvalidArgument;
  *name = command->getName().text();
  return kResultOk;
}

tresult GCommandManager::ActionManager::getCommandTitle(int32 categoryIndex, int32 commandIndex,
                                                        const char** title) {
  GCommandCategory* category = owner_.getCategoryAt(categoryIndex);
  GCommand* command = category ? category->getCommandAt(commandIndex) : nullptr;
  if (!command || !title) return kInvalidArgument;
  *title = command->getTitle().text();
  return kResultOk;
}

int32 GCommandManager::ActionManager::findCommand(int32 categoryIndex, const char* name) {
  GCommandCategory* category = owner_.getCategoryAt(categoryIndex);
  if (!category || !name) return kInvalidArgument;
  return category->indexOfCommand(category->findCommand(name));
}

tresult GCommandManager::ActionManager::getLastCommand(const char** category, const char** name) {
  if (!category || !name) return kInvalidArgument;
  const GCommand& last = GCommand::lastPerformed();
  // Until a command with both names has been performed there is nothing to report, and the
  // caller's pointers are left unset.
  if (last.getCategory().isEmpty() || last.getName().isEmpty()) return kResultFalse;
  *category = last.getCategory().text();
  *name = last.getName().text();
  return kResultOk;
}
