// The base of the action processors: performs actions and, in the derived classes, keeps
// them for undo and redo. Every change of the stacks tells the dependents (1000 recorded,
// 1001 undone, 1002 redone, 1003 cleared, 1 removed or notifying switched on) and, while the
// processor is notifying, posts "UpdateEditMenus" to the application (unique: repeated
// changes before its delivery give one refresh). While busy (setBusy) it neither undoes nor
// redoes.
//
// While a macro runs, one group action collects what every processor records; the first
// processor that records becomes the group processor, which records the whole group as one
// action when the macro ends (beginGroup, endGroup).
//
// User-interface thread only; no locks.
#pragma once
#include "CmObject.h"
#include <new>

class GAction;
class GActionFilter;

class GActionProcessorBase : public CmObject {
public:
  static constexpr uint32 kNotifying = 0x1;
  // The changes sent to the dependents.
  static constexpr int32 kRecorded = 1000;
  static constexpr int32 kUndone = 1001;
  static constexpr int32 kRedone = 1002;
  static constexpr int32 kCleared = 1003;
  static constexpr int32 kRemoved = 1;
  static constexpr const char* kUpdateEditMenus = "UpdateEditMenus";

  GActionProcessorBase() = default;
  GActionProcessorBase(const GActionProcessorBase& other);
  GActionProcessorBase& operator=(const GActionProcessorBase&) = delete;
  // Cancels what is queued for it and lets the application forget it as its processor.
  ~GActionProcessorBase() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GActionProcessorBase(*this); }

  // Executes the action, then records it (the caller keeps its reference).
  virtual void perform(GAction* action);
  // Keeps a done action for undo (adding its own reference); the base keeps nothing.
  virtual void record(GAction* action);
  virtual void undo() {}
  virtual void redo() {}
  virtual void clear() {}
  // Removes every action that refers to the target.
  virtual bool removeActionsOf(CmObject* /*target*/) { return false; }
  // Removes the action wherever it lies.
  virtual bool removeAction(GAction* /*action*/) { return false; }
  // The first action or sub-action the filter accepts.
  virtual GAction* findAction(const GActionFilter& /*filter*/) const { return nullptr; }
  // The first top-level action accepted itself or through a sub-action.
  virtual GAction* findTopAction(const GActionFilter& /*filter*/) const { return nullptr; }
  // What an undo would take back, what a redo would repeat.
  virtual GAction* getUndoAction() const { return nullptr; }
  virtual GAction* getRedoAction() const { return nullptr; }
  // true adds one to the busy count, false takes one away; the edit menus are refreshed
  // when the processor becomes busy or idle.
  virtual void setBusy(bool busy);
  virtual bool isBusy() const { return busy_ > 0; }
  // Switching on posts (when asked) and sends change 1; switching off is silent.
  virtual void setNotifying(bool notifying, bool post);

  bool isNotifying() const { return (flags_ & kNotifying) != 0; }
  uint32 getFlags() const { return flags_; }
  int32 getBusyCount() const { return busy_; }
  // Posts "UpdateEditMenus" to the application (unique).
  static void postUpdateEditMenus();

  // The macro's group: begin takes over the caller's reference of the action; end hands
  // the action (with that reference) and the processor that recorded into it back and
  // clears both. Outside a macro both are null.
  static void beginGroup(GAction* action);
  static void endGroup(GAction*& action, GActionProcessorBase*& processor);
  static GAction* getGroupAction();
  static GActionProcessorBase* getGroupProcessor();
  // Becomes the group processor when a group is open and none recorded yet.
  static void claimGroup(GActionProcessorBase* processor);

protected:
  uint32 flags_ = kNotifying;
  int32 busy_ = 0;
};
