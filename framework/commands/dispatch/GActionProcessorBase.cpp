/*
 * Gives the processors what they share: performing, the busy count, the notifying flag and the one
 * macro group of the process. perform runs an action and passes it to record, which does nothing
 * here and is overridden to keep it. The group and its processor are globals, so actions recorded
 * by several processors land in the same group.
 */
#include "GActionProcessorBase.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GApplication.h"
#include "UApplication.h"

namespace {
CmObject* newProcessorBase() { return new (std::nothrow) GActionProcessorBase; }

GAction* gGroupAction = nullptr;
GActionProcessorBase* gGroupProcessor = nullptr;
} // namespace

CM_DEFINE_CLASS(GActionProcessorBase, CmObject, newProcessorBase, 0)

GActionProcessorBase::GActionProcessorBase(const GActionProcessorBase& other)
    : CmObject(other), flags_(other.flags_), busy_(other.busy_) {}

GActionProcessorBase::~GActionProcessorBase() {
  if (gMessenger) gMessenger->cancelMessages(this);
  // The group may still be open, and endGroup must not hand out a destroyed processor.
  if (gGroupProcessor == this) gGroupProcessor = nullptr;
  if (GApplication* app = GApplication::getDocumentApplication()) app->forgetActionProcessor(this);
}

void GActionProcessorBase::perform(GAction* action) {
  if (!action) return;
  // Execution comes first because it settles the done flag, without which GActionProcessor's
  // record ignores the action.
  action->execute();
  record(action);
}

void GActionProcessorBase::record(GAction*) {}

void GActionProcessorBase::setBusy(bool busy) {
  if (busy) {
    // Calls nest: true, true, false, false takes the count to 1, 2, 1, 0 and posts at the first
    // and the last; a surplus false is ignored.
    if (busy_++ == 0) postUpdateEditMenus();
  } else if (busy_ > 0) {
    if (busy_-- == 1) postUpdateEditMenus();
  }
}

void GActionProcessorBase::setNotifying(bool notifying, bool post) {
  if (notifying == isNotifying()) return;
  if (!notifying) {
    flags_ &= ~kNotifying;
    return;
  }
  flags_ |= kNotifying;
  if (post) postUpdateEditMenus();
  changed(kRemoved);
}

void GActionProcessorBase::postUpdateEditMenus() {
  UApplication* app = UApplication::getApplication();
  if (!app || !gMessenger) return;
  if (auto* message = new (std::nothrow) FMessage(kUpdateEditMenus))
    gMessenger->post(app, message, true);
}

void GActionProcessorBase::beginGroup(GAction* action) {
  if (gGroupAction) gGroupAction->dropReference();
  gGroupAction = action;
  gGroupProcessor = nullptr;
}

void GActionProcessorBase::endGroup(GAction*& action, GActionProcessorBase*& processor) {
  // The group must be closed before it is recorded; otherwise record would find it open and add it
  // to itself.
  action = gGroupAction;
  processor = gGroupProcessor;
  gGroupAction = nullptr;
  gGroupProcessor = nullptr;
}

GAction* GActionProcessorBase::getGroupAction() { return gGroupAction; }

GActionProcessorBase* GActionProcessorBase::getGroupProcessor() { return gGroupProcessor; }

void GActionProcessorBase::claimGroup(GActionProcessorBase* processor) {
  // Only while a macro runs: outside one the group processor stays unset, so no stale
  // processor receives the next macro's group.
  if (gGroupAction && !gGroupProcessor) gGroupProcessor = processor;
}
