/*
 * Runs a list of commands as one command and gathers what they record into one group action. The
 * outermost perform opens the group, runs a copy of the steps, closes the group and hands it to a
 * processor; a nested one finds the group open and only runs its steps. The remaining methods edit
 * the step list, which shares its commands by reference.
 */
#include "GMacroCommand.h"
#include "FClass.h"
#include "GAction.h"
#include "GActionProcessorBase.h"
#include "GCommandManager.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UWindow.h"
#include <cstring>

namespace {
CmObject* newMacro() { return new (std::nothrow) GMacroCommand; }
} // namespace

CM_DEFINE_CLASS(GMacroCommand, GCommand, newMacro, 0)

bool IsMacroStepAllowed(const char* category, const char* name) {
  if (!category || !name || std::strcmp(category, "Edit") != 0) return true;
  return std::strcmp(name, "Undo") != 0 && std::strcmp(name, "Redo") != 0;
}

GMacroCommand::GMacroCommand() : GCommand(kCategory, "", nullptr) {
  steps_.setOwnership(CmContainer::kSharing);
}

GMacroCommand::GMacroCommand(const char* name, const char* title)
    : GCommand(kCategory, name, title) {
  steps_.setOwnership(CmContainer::kSharing);
}

GMacroCommand::GMacroCommand(const GMacroCommand& other) : GCommand(other) {
  // Sharing is set before the steps are added, so that the copy holds references of its own.
  steps_.setOwnership(CmContainer::kSharing);
  steps_.addAllFrom(other.steps_);
}

GMacroCommand::~GMacroCommand() { steps_.removeAll(); }

int32 GMacroCommand::perform(uint32 keyCode) {
  IViewServices& controller = IViewServices::get();
  UWindowPlane* modal = UDesktop::get().getPlane1();
  if ((modal && modal->getFrontWindow()) || steps_.count() == 0) return 0;
  bool opened = false;
  // Only the call that opened the group may close it, and opened remembers which one that was.
  if (!GActionProcessorBase::getGroupAction()) {
    auto* group =
        new (std::nothrow) GAction(getCategory().text(), getName().text(),
                                   getTitle().isEmpty() ? getName().text() : getTitle().text());
    if (!group) return 0;
    GActionProcessorBase::beginGroup(group);
    opened = true;
  }
  // The earlier state is kept so that a nested macro does not resume tracking while the outer one
  // still runs.
  const bool wasSuspended = controller.suspendMouseTracking(true);
  // The steps may change while they run (a step may edit this macro): run a copy.
  CmLinkedList steps;
  steps.setOwnership(CmContainer::kSharing);
  steps.addAllFrom(steps_);
  int32 result = 0;
  for (const CmLinkedList::Node* n = steps.getHead(); n; n = n->next) {
    result = static_cast<GCommand*>(n->element)->perform(keyCode);
    // A refusal ends the run, but earlier work is still recorded. If step 1 of 3 records an action
    // and step 2 answers -1, step 3 is skipped and the result is 1.
    if (result == -1) break;
    if (n->next) controller.onIdle(false);
  }
  steps.removeAll();
  if (!wasSuspended) controller.suspendMouseTracking(false);
  if (opened) {
    GAction* group = nullptr;
    GActionProcessorBase* processor = nullptr;
    GActionProcessorBase::endGroup(group, processor);
    // An empty group is dropped without being recorded, so it leaves no undo step that does
    // nothing.
    const bool recorded = group && group->countActions(false) > 0;
    if (recorded) {
      group->setDone(true);
      if (processor) processor->record(group);
    }
    if (group) group->dropReference();
    if (recorded) return 1;
  }
  return result;
}

bool GMacroCommand::isEnabled(FMessage*) {
  // Later steps are not asked, so an enabled macro can still stop at one that refuses.
  GCommand* first = getStep(0);
  return first && first->isEnabled(nullptr);
}

void GMacroCommand::addStep(GCommand* command) {
  if (command) steps_.append(command);
}

void GMacroCommand::insertStep(GCommand* command, int32 index) {
  if (!command) return;
  // With 3 steps, indexes 0 to 2 insert before that step; 3 and -1 both append.
  if (index < 0 || index >= steps_.count())
    steps_.append(command);
  else
    steps_.insertAt(index, command);
}

bool GMacroCommand::removeStep(GCommand* command) {
  return command && steps_.containsObject(command) && steps_.removeObject(command);
}

bool GMacroCommand::removeStepAt(int32 index) {
  return index >= 0 && index < steps_.count() && steps_.removeAt(index);
}

bool GMacroCommand::removeStepByName(const char* category, const char* name) {
  // A command that is not registered comes back null, which removeStep answers with false.
  return removeStep(GCommandManager::get().findCommand(category, name));
}

GCommand* GMacroCommand::addNewStep(const char* category, const char* name, const char* title) {
  GCommand* command = GCommandManager::get().findOrAddCommand(category, name, title);
  // addStep ignores null, so when no command could be made the list is unchanged and the caller
  // gets null.
  addStep(command);
  return command;
}
