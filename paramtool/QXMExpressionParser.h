// Parses the id expressions of parameter-structure documents into expression trees:
// operands and binary operators alternate and chains are evaluated strictly from left to
// right (no precedence); brackets group; double quotes make blanks, operators and brackets
// operand text. Operands starting with an ASCII letter are variables of the enclosing
// groups, looked up in the model at evaluation; other operands are kept as text. One
// parser is made per parse; it has no state of its own. The caller owns the tree.
#pragma once
#include "FExpressionNode.h"
#include "QXMValue.h"

class QXMParamStructure;

namespace QXMXmlNodes {

using ExpressionNode = FExpressionNode<Value>;
using DataNode = FDataNode<Value>;

// The operation node the parser makes: adds the pattern match (11) and the concatenation
// (12) to the operators, and keeps evaluation within the model's depth limit.
class ValueOperation : public FOperationNode<Value> {
public:
  explicit ValueOperation(int32 kind) : FOperationNode<Value>(kind) {}
  Value& evaluate(Value& result, void* context) override;

protected:
  FOperationNode<Value>* newCopy() const override { return new ValueOperation(getKind()); }
};

class ExpressionParser {
public:
  ExpressionParser() = default;
  virtual ~ExpressionParser() = default;

  // Reads from cursor (advanced up to the end of the text, never past it); null when the
  // text holds no operand.
  virtual ExpressionNode* parse(const char*& cursor);
  virtual int32 operatorKind(const char* text) const;
  virtual ExpressionNode* createOperand(const char* text);
  virtual FOperationNode<Value>* newOperation(int32 kind);

  // Brackets nested deeper than this end the parse as if the text ended there.
  static constexpr int32 kMaxBracketDepth = 256;

  class VariableNode : public DataNode {
  public:
    explicit VariableNode(const char* variableName) : DataNode(Value::fromString(variableName)) {}
    Value& evaluate(Value& result, void* context) override;
  };

private:
  ExpressionNode* parseLevel(const char*& cursor, int32 depth);
};

} // namespace QXMXmlNodes
