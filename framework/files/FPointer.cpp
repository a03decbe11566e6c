/*
 * Creates and copies objects that carry an address and orders them by it, leaving objects of other
 * classes to the base comparison.
 */
#include "FPointer.h"
#include "FClass.h"
#include <cstdint>
#include <new>

CM_DEFINE_CLASS(FPointer, CmObject, FPointer::create, 0)

CmObject* FPointer::create() { return new (std::nothrow) FPointer; }

CmObject* FPointer::clone() const { return new (std::nothrow) FPointer(*this); }

int32 FPointer::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FPointer")) return CmObject::compare(other);
  // Relational operators on pointers to unrelated objects give unspecified results, so integers
  // are compared instead.
  const auto mine = reinterpret_cast<std::uintptr_t>(pointer_);
  const auto theirs =
      reinterpret_cast<std::uintptr_t>(static_cast<const FPointer*>(other)->pointer_);
  if (mine == theirs) return 0;
  return theirs < mine ? 1 : -1;
}
