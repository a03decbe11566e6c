// A key and a value object. Equal to, ordered with and hashed like its key; an
// association without a key is equal to nothing and orders before everything. It takes no
// references to key or value: whoever holds it decides what they own. The one exception
// is what it reads from an archive: it owns the key and the value read (each came with a
// reference) until a holder takes them over with disownContents, as a dictionary that
// releases keys and values by its mode does; setting another key or value drops the one
// it owned.
#pragma once
#include "CmObject.h"

class CmAssociation : public CmObject {
  CM_DECLARE_CLASS
public:
  CmAssociation(CmObject* key = nullptr, CmObject* value = nullptr) : key_(key), value_(value) {}
  // Copies hold clones of the key and the value.
  CmAssociation(const CmAssociation& other);
  CmAssociation& operator=(const CmAssociation& other);
  ~CmAssociation() override;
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
  void setKey(CmObject* key);
  void setValue(CmObject* value);
  // The references of a key and value read pass to the caller.
  void disownContents() { ownsKey_ = ownsValue_ = false; }

private:
  void dropOwned();

  CmObject* key_ = nullptr;
  CmObject* value_ = nullptr;
  bool ownsKey_ = false;
  bool ownsValue_ = false;
};
