// A macro command: a user-defined command in the category "Macro" that runs a list of
// other commands in order as one step for the user. What its steps record goes into one
// group action, recorded by the first processor that received any of it, so one undo takes
// back everything the macro changed. A macro inside a macro joins the outer group.
//
// The steps hold one reference to each command; the command manager drops a step when its
// command is removed. "Edit"/"Undo" and "Edit"/"Redo" are never steps. User-interface
// thread only.
#pragma once
#include "CmLinkedList.h"
#include "GCommand.h"

class GMacroCommand : public GCommand {
public:
  static constexpr const char* kCategory = "Macro";

  GMacroCommand();
  // A null or empty title takes the translation of the name.
  explicit GMacroCommand(const char* name, const char* title = nullptr);
  // The same steps.
  GMacroCommand(const GMacroCommand& other);
  ~GMacroCommand() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GMacroCommand(*this); }

  // Runs the steps (nothing, 0, while a modal window is open or without steps): 1 when the
  // group recorded something, else the last step's answer (-1 when a step refused).
  int32 perform(uint32 keyCode) override;
  // Enabled when the first step is (false without steps).
  bool isEnabled(FMessage* query) override;

  void addStep(GCommand* command);
  // 0 inserts first; an index past the end appends.
  void insertStep(GCommand* command, int32 index);
  // Removes that very command; true when found.
  bool removeStep(GCommand* command);
  bool removeStepAt(int32 index);
  // Removes the registered command of the category and name.
  bool removeStepByName(const char* category, const char* name);
  // Finds or registers the command and appends it.
  GCommand* addNewStep(const char* category, const char* name, const char* title);
  int32 countSteps() const { return steps_.count(); }
  GCommand* getStep(int32 index) const { return static_cast<GCommand*>(steps_.at(index)); }
  const CmLinkedList& getSteps() const { return steps_; }

private:
  CmLinkedList steps_;
};

// False for "Edit"/"Undo" and "Edit"/"Redo" (exact), which never go into a macro.
bool IsMacroStepAllowed(const char* category, const char* name);
