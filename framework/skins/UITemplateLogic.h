// The state of a UI description's template logic while views are built: the defined names
// (set by "set" nodes and by the program), the stack of loop variables, the condition
// language and variable substitution, and the loops of "for" nodes. The UI wizard derives
// from it and builds the views (buildChildren); the parser uses it to decide variants. The
// builder that is building views at a time is registered with setBuilding, so that searches
// for view nodes can skip variants whose condition is false. User-interface thread (or the
// one thread that parses) only.
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "CmVariant.h"
#include "FString.h"

class FForLoopNode;
class FTagNode;
class IController;
class UView;

// A loop variable in force: the loop's name (not owned; it outlives the variable) and its
// counter. Loops keep theirs on their own call stack while they run.
class UIWizardVariable : public CmObject {
public:
  UIWizardVariable() = default;
  UIWizardVariable(const char* variableName, int64 counter) : name(variableName), value(counter) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  const char* name = nullptr;
  CmVariant value;
};

class UITemplateLogic {
public:
  UITemplateLogic() = default;
  UITemplateLogic(const UITemplateLogic&) = delete;
  UITemplateLogic& operator=(const UITemplateLogic&) = delete;
  virtual ~UITemplateLogic();

  // Words separated by white space: "NOT" toggles a negation, "AND" and "OR" set the next
  // operator, every other word is an operand (loop variables substituted): true when the
  // controller's testCondition answers true for it, else when it is a defined name. Left to
  // right without precedence; an empty condition is false.
  virtual bool evaluateCondition(const char* condition, IController* controller);
  // The text with the first occurrence of each loop variable's name replaced by its value,
  // innermost variable first. The result lives until the next call.
  const char* substituteVariables(const char* text);

  void defineName(const char* name);
  // Removes the first equal entry.
  void undefineName(const char* name);
  bool isDefined(const char* name) const;
  void clearDefinedNames() { defined_.removeAll(); }

  // The variable is in force until it is popped (not owned; it must outlive that).
  bool pushVariable(UIWizardVariable* variable);
  void popVariable();
  int32 countVariables() const { return variables_.count(); }

  // Builds the loop's passes into the parent with buildChildren; the views a pass adds are
  // moved by the running offset. False only when memory ran out.
  bool buildLoop(UView* parent, const FForLoopNode& node, IController* controller);
  // Builds the node's children into the parent (the UI wizard's tree walk).
  virtual void buildChildren(UView* parent, const FTagNode& node, IController* controller);

  static UITemplateLogic* getBuilding();
  // Answers the builder that was registered before.
  static UITemplateLogic* setBuilding(UITemplateLogic* logic);

private:
  bool isOperandTrue(const FString& word, IController* controller);
  CmTArray<FString> defined_{0, 8};
  CmTArray<UIWizardVariable*> variables_{0, 4};
  FString substituted_;
};
