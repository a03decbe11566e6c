// Parses the id expressions of parameter-structure documents into expression trees:
// operands and binary operators alternate and chains are evaluated strictly from left to
// right (no precedence); brackets group; double quotes make blanks, operators and brackets
// operand text. Operands starting with an ASCII letter are variables of the enclosing
// groups, looked up in the model at evaluation; other operands are kept as text. One
// parser is made per parse; it has no state of its own. The caller owns the tree.
#pragma once
#include "CmVariant.h"
#include "CmVariantOperation.h"
#include "FExpressionNode.h"

class QXMParamStructure;

namespace QXMXmlNodes {

using ExpressionNode = FExpressionNode<CmVariant>;
using DataNode = FDataNode<CmVariant>;

class ExpressionParser {
public:
  ExpressionParser() = default;
  virtual ~ExpressionParser() = default;

  // Reads from cursor (advanced up to the end of the text, never past it); null when the
  // text holds no operand.
  virtual ExpressionNode* parse(const char*& cursor);
  virtual int32 operatorKind(const char* text) const;
  virtual ExpressionNode* createOperand(const char* text);
  // A variant operation that also keeps evaluation within the model's depth limit.
  virtual CmVariantOperation* newOperation(int32 kind);

  // Brackets nested deeper than this end the parse as if the text ended there.
  static constexpr int32 kMaxBracketDepth = 256;
  // Likewise a tree that would grow deeper than this (by chains and brackets together); it
  // lies beyond the model's evaluation depth, so that a model's evaluation reports it, and
  // keeps evaluating, cloning and printing without a model within the stack.
  static constexpr int32 kMaxTreeDepth = 2000;

  class VariableNode : public DataNode {
  public:
    explicit VariableNode(const char* variableName) : DataNode(CmVariant(variableName)) {}
    CmVariant& evaluate(CmVariant& result, void* context) override;
  };

private:
  ExpressionNode* parseLevel(const char*& cursor, int32 depth, int32 treeDepth);
};

} // namespace QXMXmlNodes
