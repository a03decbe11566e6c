// An executor does, undoes and redoes one piece of work: the usual target of an action. The
// action sends it 2002 (do), 2003 (undo), 2004 (redo), asks it to merge with the previous
// action ("UniteActions") and for a description ("Get Action Description"); the executor
// turns these into its own operations. It is attached to its action twice: as the target
// and as the object attribute "Executor", which holds one reference.
//
// State: 0 not run, 1 done, 2 undone. Flags: 2 undoable (it left something to undo), 4
// failed (its work did not succeed; a failed executor is never recorded for undo).
//
// GMacroExecutor groups executors into one undoable unit and takes back the finished part
// of the group when one of them fails. User-interface thread only.
#pragma once
#include "CmDLinkedList.h"
#include "CmObject.h"
#include "FString.h"
#include <new>

class GAction;
class GActionProcessorBase;

class GExecutor : public CmObject {
public:
  static constexpr uint16 kNotRun = 0;
  static constexpr uint16 kDone = 1;
  static constexpr uint16 kUndone = 2;
  static constexpr uint16 kUndoable = 0x2;
  static constexpr uint16 kFailed = 0x4;

  GExecutor() = default;
  GExecutor(const GExecutor& other) : CmObject(other), state_(other.state_), flags_(other.flags_) {}
  CM_DECLARE_CLASS
  int32 handleMessage(FMessage& message) override;

  // Appends a description and answers true; the base describes nothing.
  virtual bool getDescription(FString& /*text*/) { return false; }
  // Whether the executor is (or, for a macro, contains) an executor of the class.
  virtual bool containsType(const char* className) const { return isTypeOf(className); }
  virtual void execute() = 0;
  virtual void undo() = 0;
  // The base does the work again.
  virtual void redo() { execute(); }
  // Merges a later executor of the same class into this one; true when merged.
  virtual bool unite(GExecutor* /*later*/) { return false; }
  virtual void setState(uint16 state) { state_ = state; }

  uint16 getState() const { return state_; }
  uint16 getFlags() const { return flags_; }
  bool isUndoable() const { return (flags_ & kUndoable) != 0; }
  bool hasFailed() const { return (flags_ & kFailed) != 0; }
  void setUndoable(bool on) { setFlag(kUndoable, on); }
  void setFailed(bool on) { setFlag(kFailed, on); }

  // State 0, execute, state 1.
  void run();
  // Undoes when done (state 1 -> 2); false otherwise.
  bool undoIfDone();
  // Stores itself as the action's "Executor" (one reference), gives the action the title
  // and becomes its target.
  void attach(GAction* action, const char* title);
  // A new "Edit"/"Command" action with this executor, performed (executed, then recorded)
  // by the processor.
  void perform(const char* title, GActionProcessorBase* processor);
  void performAction(GAction* action, const char* title, GActionProcessorBase* processor);
  // For work already done: a new "Edit"/"Command" action marked done, the executor's state
  // 1, recorded by the processor.
  void record(const char* title, GActionProcessorBase* processor);
  void recordAction(GAction* action, const char* title, GActionProcessorBase* processor);

protected:
  void setFlag(uint16 bit, bool on) {
    flags_ = static_cast<uint16>(on ? (flags_ | bit) : (flags_ & ~bit));
  }
  uint16 state_ = kNotRun;
  uint16 flags_ = 0x1 | kUndoable;
};

class GMacroExecutor : public GExecutor {
public:
  // The most member descriptions a macro lists before "...".
  static constexpr int32 kMaxDescriptions = 10;

  GMacroExecutor();
  // Takes over a done executor of the action as its first member and puts itself in its
  // place as the action's "Executor" (the action's attribute then holds the only
  // reference to the new macro executor).
  explicit GMacroExecutor(GAction* action);
  // State, flags and clones of the members.
  GMacroExecutor(const GMacroExecutor& other);
  ~GMacroExecutor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GMacroExecutor(*this); }

  bool getDescription(FString& text) override;
  bool containsType(const char* className) const override;
  void execute() override;
  void undo() override;
  void redo() override;
  bool unite(GExecutor* later) override;
  void setState(uint16 state) override;

  // Takes over the caller's reference.
  bool addMember(GExecutor* executor);
  // Only while done: executes the executor now and keeps it when it is undoable (taking
  // over the caller's reference either way).
  bool executeAndAdd(GExecutor* executor);
  // Searches the members and the members of member macros.
  bool removeExecutor(GExecutor* executor);
  bool containsExecutor(const GExecutor* executor) const;
  int32 countMembers() const { return members_.count(); }
  GExecutor* getMember(int32 index) const { return static_cast<GExecutor*>(members_.at(index)); }

private:
  CmDLinkedList members_;
};
