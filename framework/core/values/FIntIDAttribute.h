// An attribute value with a 32-bit id (for messages, the hash of the attribute's name):
// the entry of the id-keyed attribute lists. Ids order as unsigned numbers.
#pragma once
#include "FAttributeValue.h"

class FIntIDAttribute : public FAttributeValue {
  CM_DECLARE_CLASS
public:
  // markers: bit 0 gives the marker 0x0040, bit 1 the marker 0x0080.
  explicit FIntIDAttribute(uint32 id = 0, int32 markers = 0);
  FIntIDAttribute(const FIntIDAttribute& other);
  ~FIntIDAttribute() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  // The id (unsigned 32-bit), then the value.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  uint32 getID() const { return id_; }

private:
  uint32 id_ = 0;
};
