/*
 * Extends expression evaluation over variants to kinds 11 and 12, leaving other kinds to the base
 * node.
 */
#include "CmVariantOperation.h"
#include <new>

CmVariantOperation* CmVariantOperation::create(int32 kind) {
  return new (std::nothrow) CmVariantOperation(kind);
}

// Clones must be of this class: a plain node would evaluate kinds 11 and 12 to the empty value.
FOperationNode<CmVariant>* CmVariantOperation::newCopy() const { return create(getKind()); }

CmVariant& CmVariantOperation::evaluate(CmVariant& result, void* context) {
  const int32 kind = getKind();
  if (kind != 11 && kind != 12) return FOperationNode<CmVariant>::evaluate(result, context);
  result = CmVariant();
  if (!getLeft() || !getRight()) return result;
  CmVariant right, left;
  getRight()->evaluate(right, context);
  getLeft()->evaluate(left, context);
  result = CmVariant::apply(kind, left, right);
  return result;
}
