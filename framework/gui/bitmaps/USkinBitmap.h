// Pictures taken from the program's skin by name: a skin bitmap forwards every bitmap
// operation to the skin's bitmap of its name (an empty bitmap while the skin has none) and
// a skin bitmap collection to the skin's collection; both look their picture up again
// whenever the skin changes. Clones are not skin dependents. User-interface thread only.
#pragma once
#include "FString.h"
#include "ISkinDependent.h"
#include "UBitmapCollection.h"

class USkinBitmap : public UDelegatedBitmap, public ISkinDependent {
public:
  explicit USkinBitmap(const char* name = nullptr);
  USkinBitmap(const USkinBitmap& other);
  CM_DECLARE_CLASS
  // A plain delegated copy that does not follow the skin.
  CmObject* clone() const override;

  // Looks the bitmap up again in the skin description.
  void resolve();
  bool isResolved() const { return getDelegate() != nullptr; }
  const FString& getName() const { return name_; }
  void skinChanged() override { resolve(); }

private:
  FString name_;
};

class USkinBitmapCollection : public UBitmapCollection, public ISkinDependent {
public:
  explicit USkinBitmapCollection(const char* name = nullptr);
  ~USkinBitmapCollection() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  void resolve();
  void skinChanged() override { resolve(); }
  bool isValid() const override { return resolved_ != nullptr; }
  bool addResource(int32 id, void* module) override;
  bool add(UBitmap* bitmap) override;
  bool select(int32 index) override;
  int32 count() const override;
  UBitmap* at(int32 index) const override;
  UBitmap* getCurrent() const override;

private:
  FString name_;
  UBitmapCollection* resolved_ = nullptr;
};
