/*
 * Builds, copies and compares attribute values keyed by a name; equality and order use the same
 * name comparison and ignore the value, so isEqual holds for this class exactly where compare
 * gives 0.
 */
#include "FStringIDAttribute.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(FStringIDAttribute, FAttributeValue, FStringIDAttribute::create, 0)

CmObject* FStringIDAttribute::create() { return new (std::nothrow) FStringIDAttribute; }

FStringIDAttribute::FStringIDAttribute(const char* name, int32 markers) : name_(name) {
  // Bits above the lowest two are dropped: markers 2 gives 0x0080, markers 5 gives 0x0040.
  setMarkers(static_cast<uint16>((markers & 3) << 6));
}

FStringIDAttribute::FStringIDAttribute(const FStringIDAttribute& other)
    : FAttributeValue(other), name_(other.name_) {}

CmObject* FStringIDAttribute::clone() const { return new (std::nothrow) FStringIDAttribute(*this); }

bool FStringIDAttribute::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FStringIDAttribute")) return false;
  return name_.compare(static_cast<const FStringIDAttribute*>(other)->name_, 1) == 0;
}

int32 FStringIDAttribute::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FStringIDAttribute")) return CmObject::compare(other);
  return name_.compare(static_cast<const FStringIDAttribute*>(other)->name_, 1);
}
