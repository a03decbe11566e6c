// The undoable edits of a tree: inserting an object or entry, removing an entry, moving an
// entry under another parent, and a macro of several such edits that undoes as one.
//
// A command is the target of a GAction (it is stored in the action as the object attribute
// "TreeCommand", which holds a reference): the action sends it 2002 (perform), 2003 (undo)
// and 2004 (redo). A performed command that is still undoable marks the action done, so the
// action processor keeps it. An edit under a parent whose children the informer built is not
// undoable (the informer rebuilds them from its model) unless the command was made with
// forceUndoable; an edit the tree refused is not undoable either, so it is never kept.
//
// Every command holds a reference to its tree and to the entries it names, so that an undo
// history that outlives the tree's view (an application-wide one) never reaches a tree that
// is gone, and an entry outside the tree (removed, or inserted and undone) lives as long as
// the command. The processor is not counted. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include <new>

class FMessage;
class GAction;
class GActionProcessorBase;
class GTree;
class GTreeEntry;

class GTreeCommand : public CmObject {
  CM_DECLARE_CLASS
public:
  static constexpr uint16 kNew = 0;
  static constexpr uint16 kPerformed = 1;
  static constexpr uint16 kUndone = 2;
  static constexpr uint16 kUndoable = 0x1;
  static constexpr uint16 kForceUndoable = 0x2;
  static constexpr const char* kTestAffected = "TestAffected";
  static constexpr const char* kCommandAttribute = "TreeCommand";

  // The processor, or the application's when null.
  GTreeCommand(GTree* tree, GActionProcessorBase* processor);
  GTreeCommand(const GTreeCommand& other);
  GTreeCommand& operator=(const GTreeCommand&) = delete;
  ~GTreeCommand() override;
  int32 handleMessage(FMessage& message) override;

  virtual void perform() = 0;
  virtual void undo() = 0;
  virtual bool refersTo(const CmObject* object) const = 0;
  virtual void redo() { perform(); }

  // With a processor given it becomes the command's. With a processor, an action made by
  // createAction is performed by it and released. Without any processor the command is
  // performed directly and nothing is kept for undo. True when the command was performed.
  bool submit(const char* description, GActionProcessorBase* processor);
  // A new action ("Edit", "Command") when none is given; the command is stored in it as
  // "TreeCommand" (with a reference of its own), becomes its target, and the text its title.
  // Null when no memory.
  GAction* createAction(const char* description, GAction* action);

  GTree* getTree() const { return tree_; }
  uint16 getState() const { return state_; }
  void setState(uint16 state) { state_ = state; }
  uint16 getFlags() const { return flags_; }
  bool isUndoable() const { return (flags_ & kUndoable) != 0; }
  GActionProcessorBase* getProcessor() const { return processor_; }

protected:
  // Clears kUndoable when the parent's children were built by the informer and the command
  // was not made forceUndoable.
  void applyUndoabilityRule(GTreeEntry* parent);
  // A refused edit is not kept for undo.
  void refused() { flags_ &= static_cast<uint16>(~kUndoable); }
  void setForceUndoable(bool force);
  // The entry's place among its parent's children, or -1 (append, or the sorted place) when
  // the parent keeps its children sorted.
  static int32 placeOf(const GTreeEntry* entry);
  // Replaces a counted entry field.
  static void hold(GTreeEntry*& field, GTreeEntry* entry);

  GTree* tree_ = nullptr;
  uint16 state_ = kNew;
  uint16 flags_ = kUndoable;
  GActionProcessorBase* processor_ = nullptr;
};

class GTreeInsertCommand : public GTreeCommand {
  CM_DECLARE_CLASS
public:
  GTreeInsertCommand() : GTreeCommand(nullptr, nullptr) {}
  // The object to insert may be a GTreeEntry outside any tree, inserted itself; any other
  // object gets a new entry, named by name when it is not empty. Without object the entry
  // carries only the name.
  GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* objectOrEntry, const char* name,
                     bool forceUndoable);
  GTreeInsertCommand(const GTreeInsertCommand& other);
  ~GTreeInsertCommand() override;
  CmObject* clone() const override { return new (std::nothrow) GTreeInsertCommand(*this); }

  void perform() override;
  void undo() override;
  void redo() override;
  bool refersTo(const CmObject* object) const override;

  GTreeEntry* getParentEntry() const { return parent_; }
  GTreeEntry* getInsertedEntry() const { return inserted_; }

private:
  GTreeEntry* parent_ = nullptr;
  GTreeEntry* inserted_ = nullptr;
  CmObject* object_ = nullptr;
  FString name_;
};

class GTreeRemoveCommand : public GTreeCommand {
  CM_DECLARE_CLASS
public:
  GTreeRemoveCommand() : GTreeCommand(nullptr, nullptr) {}
  GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool forceUndoable);
  GTreeRemoveCommand(const GTreeRemoveCommand& other);
  ~GTreeRemoveCommand() override;
  CmObject* clone() const override { return new (std::nothrow) GTreeRemoveCommand(*this); }

  void perform() override;
  void undo() override;
  bool refersTo(const CmObject* object) const override;

  GTreeEntry* getEntry() const { return entry_; }
  GTreeEntry* getFormerParent() const { return parent_; }

private:
  GTreeEntry* entry_ = nullptr;
  GTreeEntry* parent_ = nullptr;
  int32 place_ = -1;
};

class GTreeMoveCommand : public GTreeCommand {
  CM_DECLARE_CLASS
public:
  GTreeMoveCommand() : GTreeCommand(nullptr, nullptr) {}
  GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, bool forceUndoable);
  GTreeMoveCommand(const GTreeMoveCommand& other);
  ~GTreeMoveCommand() override;
  CmObject* clone() const override { return new (std::nothrow) GTreeMoveCommand(*this); }

  // Moves the entry under the target; the target becomes the parent it left (and the place
  // it had there), so the next perform moves it back.
  void perform() override;
  void undo() override { perform(); }
  bool refersTo(const CmObject* object) const override;

  GTreeEntry* getEntry() const { return entry_; }
  GTreeEntry* getTarget() const { return target_; }

private:
  GTreeEntry* entry_ = nullptr;
  GTreeEntry* target_ = nullptr;
  int32 place_ = -1;
};

class GTreeMacroCommand : public GTreeCommand {
  CM_DECLARE_CLASS
public:
  GTreeMacroCommand() : GTreeMacroCommand(nullptr) {}
  explicit GTreeMacroCommand(GTree* tree);
  // Holds clones of the other's commands.
  GTreeMacroCommand(const GTreeMacroCommand& other);
  CmObject* clone() const override { return new (std::nothrow) GTreeMacroCommand(*this); }

  // Takes over the caller's reference.
  bool add(GTreeCommand* command);
  int32 count() const { return commands_.count(); }
  GTreeCommand* at(int32 index) const { return static_cast<GTreeCommand*>(commands_.at(index)); }

  // Performs every command in order; one that is not undoable afterwards leaves the list, and
  // an empty macro is not undoable.
  void perform() override;
  void undo() override;
  void redo() override;
  bool refersTo(const CmObject* object) const override;

  using GTreeCommand::submit;
  // As submit, with an action the caller made and keeps.
  bool submit(GAction* action, const char* description, GActionProcessorBase* processor);

private:
  CmLinkedList commands_;
};
