/*
 * Builds, copies and compares attribute values keyed by an unsigned id; equality and order look at
 * the id alone, so entries with one id but different values count as equal.
 */
#include "FIntIDAttribute.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(FIntIDAttribute, FAttributeValue, FIntIDAttribute::create, 0)

CmObject* FIntIDAttribute::create() { return new (std::nothrow) FIntIDAttribute; }

FIntIDAttribute::FIntIDAttribute(uint32 id, int32 markers) : id_(id) {
  // Only the low two bits count, moved to bits 6 and 7: markers 3 gives 0x00C0, markers 4 gives 0.
  setMarkers(static_cast<uint16>((markers & 3) << 6));
}

FIntIDAttribute::FIntIDAttribute(const FIntIDAttribute& other)
    : FAttributeValue(other), id_(other.id_) {}

CmObject* FIntIDAttribute::clone() const { return new (std::nothrow) FIntIDAttribute(*this); }

bool FIntIDAttribute::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FIntIDAttribute")) return false;
  return id_ == static_cast<const FIntIDAttribute*>(other)->id_;
}

int32 FIntIDAttribute::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FIntIDAttribute")) return CmObject::compare(other);
  uint32 otherId = static_cast<const FIntIDAttribute*>(other)->id_;
  if (id_ == otherId) return 0;
  return id_ > otherId ? 1 : -1;
}
