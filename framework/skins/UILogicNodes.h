// The logic nodes of UI descriptions: named integer definitions, variants whose content is
// used only when a condition holds, properties, loops, scopes that define a name and
// sub-controller scopes. The UI wizard applies them while it builds views (UITemplateLogic
// holds the state); the parser decides variants outside templates.
#pragma once
#include "FTagNode.h"
#include "URect.h"

// "definitions": the container of the definitions section.
class FDefinitionsNode : public FTagNode {
  UI_NODE_CLASS(FDefinitionsNode, FTagNode, 29)
};

// "define": name, data and a 32-bit value ("value", decimal or "#" and hexadecimal).
class FDefinitionNode : public FTagNode {
  UI_NODE_CLASS(FDefinitionNode, FTagNode, 30)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getValue() const { return value_; }
  void setValue(int32 value) { value_ = value; }

private:
  int32 value_ = 0;
};

// "variant": its name holds the "condition" text.
class FVariantNode : public FTagNode {
  UI_NODE_CLASS(FVariantNode, FTagNode, 39)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getCondition() const { return name_; }
};

// "property": a name and its "value" text (kept in data).
class FPropertyNode : public FTagNode {
  UI_NODE_CLASS(FPropertyNode, FTagNode, 42)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

// "for": a loop variable (the name), a range of values, an offset per pass, a condition
// and the loop options ("failskip" 1, "failspace" 2).
class FForLoopNode : public FTagNode {
  UI_NODE_CLASS(FForLoopNode, FTagNode, 43)
public:
  static constexpr int32 kFailSkip = 1;
  static constexpr int32 kFailSpace = 2;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const UPoint& getRange() const { return range_; }
  const UPoint& getOffset() const { return offset_; }
  const FString& getCondition() const { return condition_; }
  int32 getStyle() const { return style_; }

private:
  UPoint range_;
  UPoint offset_;
  FString condition_;
  int32 style_ = 0;
};

// "set": its name (the "condition" text) is a defined name while its children are built.
class FConditionNode : public FTagNode {
  UI_NODE_CLASS(FConditionNode, FTagNode, 44)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

// "controller": its children are built with the sub-controller of its name.
class FControllerNode : public FTagNode {
  UI_NODE_CLASS(FControllerNode, FTagNode, 40)
};

class FViewNode;
// Evaluates a size expression of a node: up to four comma-separated pieces (left, top,
// width, height), each a chain of terms joined by + - * / from left to right, terms being
// numbers, the node's own values, scheme metrics ("scheme."), definitions ("def.") and the
// values of other view nodes of the template ("name.width"). Values compute in 64 bits and
// saturate to 32. False for an empty text, a depth above 10, or when a referenced node's
// expression could not be resolved; else the rectangle (left, top, left + width, top +
// height) and true.
bool evaluateSizeExpression(const FViewNode& node, const char* text, URect& rect, int32 depth);
// The four values themselves (left, top, width, height), with the same rules.
bool evaluateSizeValues(const FViewNode& node, const char* text, int32 values[4], int32 depth);
