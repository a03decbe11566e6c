// An action: the unit of everything the user does to a document, and the currency of
// command dispatch. It names what is done (category and name, "Edit"/"Size"), carries named
// attributes, may hold a target that does the work (not owned) and sub-actions (owned), and
// has a title the user sees and a done flag that says whether performing it left something
// to undo.
//
// Performing (execute) runs the sub-actions in order, drops those that did nothing, then
// sends the target 2002 (do); undo sends 2003 to the sub-actions last to first, then to the
// target; redo sends 2004 first to last. Every message carries the action as "Action".
//
// Firing a command offers an action to the handler chain (GCommandManager): 2000 perform
// (1 performed, -1 refused, 0 not handled) and 2001 may-perform (positive: yes). Reference
// counted; user-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FAttributeList.h"
#include "FString.h"
#include <new>

class CmContainer;
class CmString;
class GActionFilter;

class GAction : public CmObject {
public:
  // Messages the handler chain receives, with the action as object attribute "Action".
  static constexpr int32 kPerform = 2000;
  static constexpr int32 kQuery = 2001;
  // Messages an action sends its target.
  static constexpr int32 kDo = 2002;
  static constexpr int32 kUndo = 2003;
  static constexpr int32 kRedo = 2004;
  static constexpr const char* kUniteActions = "UniteActions";
  static constexpr const char* kGetDescription = "Get Action Description";

  GAction() = default;
  GAction(const char* category, const char* name);
  // A null or empty title leaves the title empty (the presenters fall back to the name).
  GAction(const char* category, const char* name, const char* title);
  // All fields, the sub-actions cloned (the target is shared, not owned).
  GAction(const GAction& other);
  GAction& operator=(const GAction&) = delete;
  ~GAction() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GAction(*this); }
  // A new action with the same category, name, title and attributes, without target and
  // sub-actions (one reference for the caller; null when no memory).
  GAction* copy() const;

  const FString& getTitle() const { return title_; }
  void setTitle(const char* title) { title_ = title ? title : ""; }
  const FString& getCategory() const { return category_; }
  void setCategory(const char* category) { category_ = category ? category : ""; }
  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  // True when the action has this category and name (exact bytes).
  bool is(const char* category, const char* name) const;
  bool isDone() const { return done_ != 0; }
  void setDone(bool done) { done_ = done ? 1 : 0; }
  CmObject* getTarget() const { return target_; }
  void setTarget(CmObject* target) { target_ = target; }

  // Attributes by name; a missing attribute answers 0, 0.0 or null.
  int64 getInt(const char* name) const;
  bool setInt(const char* name, int64 value);
  double getFloat(const char* name) const;
  bool setFloat(const char* name, double value);
  // The text is copied.
  const char* getString(const char* name) const;
  bool setString(const char* name, const char* text);
  void* getPointer(const char* name) const;
  bool setPointer(const char* name, void* pointer);
  // owned: the action takes over the caller's reference; else it adds its own. A null
  // object removes the attribute.
  bool setObject(const char* name, CmObject* object, bool owned);
  // An object value, or the object behind an interface value; no reference is added.
  CmObject* getObject(const char* name) const;
  bool hasAttribute(const char* name) const;
  bool removeAttribute(const char* name);
  void clearAttributes();
  // Replaces the attributes by copies of the other's; an empty source removes them.
  void copyAttributes(const FAttributeList* source);
  const FAttributeList* getAttributes() const { return attributes_; }

  // Sub-actions. addAction takes over the caller's reference.
  bool addAction(GAction* action);
  int32 countActions(bool recursive) const;
  GAction* getAction(int32 index) const;
  CmLinkedList* getActions() { return actions_; }

  // Performs, undoes and redoes as described above.
  void execute();
  void undo();
  void redo();
  // The action or any sub-action at any depth has a target.
  bool hasTarget() const;
  // The object is the target of the action or of any sub-action at any depth.
  bool refersTo(const CmObject* object) const;
  // Removes the action from the sub-actions at any depth; a sub-action that loses its last
  // target on the way is dropped too. False when it is not among them.
  bool removeAction(GAction* action);
  // Depth first, each sub-action before its own sub-actions: the first the filter accepts.
  GAction* findSubAction(const GActionFilter& filter) const;
  // Appends every sub-action, depth first (the container's ownership decides references).
  void collectActions(CmContainer& out) const;
  // Asks the target (and then every sub-action) to append a description to the text; true
  // when any did.
  bool getDescription(CmString& text);

  // Offers the action with message 2000 to the handler chain: the first non-zero answer
  // (1 performed, -1 refused), 0 when nobody took it; -1 without asking anyone while the
  // messenger's delivery is blocked.
  int32 send();
  // Asks the handler chain with message 2001: true for a positive answer.
  bool isEnabled();

private:
  // Sends one of the target messages with this action as "Action"; 0 without a target.
  int32 sendToTarget(int32 id);
  FAttributeList* attributeList();

  uint8 done_ = 0;
  CmObject* target_ = nullptr;
  FString title_;
  FString category_;
  FString name_;
  FAttributeList* attributes_ = nullptr;
  CmLinkedList* actions_ = nullptr;
};

// Decides whether an action belongs to a filtered view (GFilteredActionProcessor) or a
// search (findAction). Not reference counted: its owner deletes it.
class GActionFilter {
public:
  virtual ~GActionFilter() = default;
  virtual bool accepts(const GAction& action) const = 0;
};
