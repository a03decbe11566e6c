// An attribute value with a name: the entry of the name-keyed attribute lists. Names are
// compared exactly (case-sensitive); a null name is the empty name.
#pragma once
#include "FAttributeValue.h"

class FStringIDAttribute : public FAttributeValue {
  CM_DECLARE_CLASS
public:
  // markers: bit 0 gives the marker 0x0040, bit 1 the marker 0x0080.
  explicit FStringIDAttribute(const char* name = nullptr, int32 markers = 0);
  FStringIDAttribute(const FStringIDAttribute& other);
  ~FStringIDAttribute() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  // The name (string stream form), then the value.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  const FString& getName() const { return name_; }
  const char* getNameText() const { return name_.text(); }

private:
  FString name_;
};
