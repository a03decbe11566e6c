// The operation node of expressions over variants: the operators 1 to 10 of the plain
// operation node, plus 11 (the left text matched against the right text as a wildcard
// pattern, ignoring case) and 12 (the left text followed by the right text). The right
// operand is evaluated before the left. The node owns its operands.
#pragma once
#include "CmVariant.h"
#include "FExpressionNode.h"

class CmVariantOperation : public FOperationNode<CmVariant> {
public:
  // A node of the kind without operands (the parser attaches them).
  explicit CmVariantOperation(int32 kind) : FOperationNode<CmVariant>(kind) {}
  // A node over two constant operands.
  CmVariantOperation(const CmVariant& left, int32 kind, const CmVariant& right)
      : FOperationNode<CmVariant>(left, kind, right) {}
  static CmVariantOperation* create(int32 kind);
  static const char* className() { return "CmVariantOperation"; }

  CmVariant& evaluate(CmVariant& result, void* context) override;

protected:
  FOperationNode<CmVariant>* newCopy() const override;
};
