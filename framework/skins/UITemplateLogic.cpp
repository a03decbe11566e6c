/*
 * Evaluates conditions, replaces loop variables in texts and runs loops while views are built.
 * buildLoop pushes a variable that lives on its own stack, then for each pass sets the counter,
 * tests the condition and calls buildChildren, which a derived class overrides to make the views.
 * During that call the variable stack is what substituteVariables reads, so nested loops see the
 * outer counters too. Pushes and pops must balance, because the stack holds bare pointers.
 */
#include "UITemplateLogic.h"
#include "FClass.h"
#include "IController.h"
#include "UILogicNodes.h"
#include "UView.h"
#include <cstdio>
#include <cstring>
#include <new>

namespace {
CmObject* newVariable() { return new (std::nothrow) UIWizardVariable; }
// Not owned and not locked; the destructor clears it so that it can't point to a dead builder.
UITemplateLogic* gBuilding = nullptr;
bool templateLogicIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

CM_DEFINE_CLASS(UIWizardVariable, CmObject, newVariable, 0)

CmObject* UIWizardVariable::clone() const {
  // The constructor takes an integer, so the value is assigned afterwards as a whole variant. The
  // name pointer is shared with the original.
  auto* copy = new (std::nothrow) UIWizardVariable(name, 0);
  if (copy) copy->value = value;
  return copy;
}

UITemplateLogic::~UITemplateLogic() {
  if (gBuilding == this) gBuilding = nullptr;
}

UITemplateLogic* UITemplateLogic::getBuilding() { return gBuilding; }

// A nested builder keeps the answer and passes it back when it is done.
UITemplateLogic* UITemplateLogic::setBuilding(UITemplateLogic* logic) {
  UITemplateLogic* before = gBuilding;
  gBuilding = logic;
  return before;
}

bool UITemplateLogic::isOperandTrue(const FString& word, IController* controller) {
  // Copied because the result sits in substituted_, which a further substitution during
  // testCondition would overwrite.
  const FString operand(substituteVariables(word.text()));
  if (controller && controller->testCondition(operand.text())) return true;
  return isDefined(operand.text());
}

bool UITemplateLogic::evaluateCondition(const char* condition, IController* controller) {
  if (!condition) return false;
  bool result = false, negate = false;
  char pending = 0; // 0 none, '&' AND, '|' OR
  const char* p = condition;
  while (*p) {
    while (templateLogicIsBlank(*p)) ++p;
    const char* start = p;
    while (*p && !templateLogicIsBlank(*p)) ++p;
    if (p == start) break;
    const FString word(start, static_cast<int32>(p - start));
    if (word.compare("NOT") == 0) {
      negate = !negate;
      continue;
    }
    if (word.compare("AND") == 0) {
      pending = '&';
      continue;
    }
    if (word.compare("OR") == 0) {
      pending = '|';
      continue;
    }
    bool operand = isOperandTrue(word, controller);
    if (negate) operand = !operand;
    // With no operator pending, the operand replaces the result, so "a b" means b. For "a OR b AND
    // c" with only a true, the OR gives true and the AND then gives false.
    if (pending == '&')
      result = result && operand;
    else if (pending == '|')
      result = result || operand;
    else
      result = operand;
    negate = false;
    pending = 0;
  }
  return result;
}

const char* UITemplateLogic::substituteVariables(const char* text) {
  if (!text) return nullptr;
  // Here the caller gets its own pointer back, not the buffer.
  if (variables_.count() == 0) return text;
  substituted_ = text;
  for (int32 i = variables_.count() - 1; i >= 0; --i) {
    const UIWizardVariable* v = variables_.at(i);
    if (!v || !v->name || !*v->name) continue;
    const int32 at = substituted_.find(v->name);
    if (at < 0) continue;
    // The longest int64 has 20 characters with its sign, so 24 bytes hold it and the terminator.
    char value[24];
    std::snprintf(value, sizeof(value), "%lld", static_cast<long long>(v->value.getInt64()));
    substituted_.replace(at, static_cast<int32>(std::strlen(v->name)), value);
  }
  return substituted_.text();
}

void UITemplateLogic::defineName(const char* name) {
  // Keeping entries unique lets one undefineName remove the name for good.
  if (!name || isDefined(name)) return;
  defined_.add(FString(name));
}

void UITemplateLogic::undefineName(const char* name) {
  if (!name) return;
  for (int32 i = 0; i < defined_.count(); ++i)
    if (defined_.at(i).compare(name) == 0) {
      defined_.removeAt(i);
      return;
    }
}

bool UITemplateLogic::isDefined(const char* name) const {
  if (!name) return false;
  for (int32 i = 0; i < defined_.count(); ++i)
    if (defined_.at(i).compare(name) == 0) return true;
  return false;
}

bool UITemplateLogic::pushVariable(UIWizardVariable* variable) {
  return variable && variables_.add(variable);
}

void UITemplateLogic::popVariable() {
  if (variables_.count() > 0) variables_.removeAt(variables_.count() - 1);
}

void UITemplateLogic::buildChildren(UView*, const FTagNode&, IController*) {}

bool UITemplateLogic::buildLoop(UView* parent, const FForLoopNode& node, IController* controller) {
  const int32 first = node.getRange().h, last = node.getRange().v;
  const int32 step = last > first ? 1 : last < first ? -1 : 0;
  // Counted in 64 bits so that the widest int32 range can't overflow. 3 to 1 gives 3 passes with
  // step -1; equal ends give one pass with step 0.
  const int64 passes =
      (last > first ? static_cast<int64>(last) - first : static_cast<int64>(first) - last) + 1;
  UIWizardVariable variable(node.getName().text(), first);
  if (!pushVariable(&variable)) return false;
  int64 dx = 0, dy = 0;
  int64 value = first;
  for (int64 pass = 0; pass < passes; ++pass, value += step) {
    variable.value.setInt64(value);
    // The empty case is tested here because evaluateCondition answers false for it, while a loop
    // without a condition must run.
    if (!node.getCondition().isEmpty() &&
        !evaluateCondition(node.getCondition().text(), controller)) {
      // Skip moves on without advancing the offset, space leaves a gap, and with neither flag the
      // loop ends. It breaks rather than returns so that the variable is popped.
      if (node.getStyle() & FForLoopNode::kFailSkip) continue;
      if (node.getStyle() & FForLoopNode::kFailSpace) {
        dx += node.getOffset().h;
        dy += node.getOffset().v;
        continue;
      }
      break;
    }
    // The views added by this pass start at this index; earlier ones have already been moved. With
    // an offset of 20 the third pass is shifted by 40.
    const int32 before = parent ? parent->countSubviews() : 0;
    buildChildren(parent, node, controller);
    if (parent && (dx || dy))
      for (int32 i = before; i < parent->countSubviews(); ++i) {
        UView* view = parent->getSubview(i);
        URect frame = view->getFrame();
        frame.offset(static_cast<int32>(dx), static_cast<int32>(dy));
        view->setFrame(frame, true);
      }
    dx += node.getOffset().h;
    dy += node.getOffset().v;
  }
  popVariable();
  return true;
}
