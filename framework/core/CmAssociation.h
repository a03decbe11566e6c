// A key and a value object. Equal to, ordered with and hashed like its key; an
// association without a key is equal to nothing and orders before everything. It never
// takes references to key or value: whoever holds it decides what they own.
#pragma once
#include "CmObject.h"

class CmAssociation : public CmObject {
  CM_DECLARE_CLASS
public:
  CmAssociation(CmObject* key = nullptr, CmObject* value = nullptr) : key_(key), value_(value) {}
  // Copies hold clones of the key and the value.
  CmAssociation(const CmAssociation& other);
  CmAssociation& operator=(const CmAssociation& other);
  ~CmAssociation() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 size) const override;
  // Key, then value, as archived objects (references allowed). Reading needs both; after a
  // failed read the association holds neither.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  CmObject* getKey() const { return key_; }
  CmObject* getValue() const { return value_; }
  void setKey(CmObject* key) { key_ = key; }
  void setValue(CmObject* value) { value_ = value; }

private:
  CmObject* key_ = nullptr;
  CmObject* value_ = nullptr;
};
