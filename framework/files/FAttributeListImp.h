// The attribute-list interface over a name-keyed FAttributeList: either a caller's list,
// which it serves and leaves alone, or a list of its own, which it frees when it ends.
// New entries get markers 0. One thread at a time.
#pragma once
#include "CmObject.h"
#include "IAttributeList.h"

class FAttributeList;

class FAttributeListImp : public CmObject, public IAttributeList2 {
public:
  // A null list makes one of its own.
  explicit FAttributeListImp(FAttributeList* list = nullptr);
  FAttributeListImp(const FAttributeListImp&) = delete;
  FAttributeListImp& operator=(const FAttributeListImp&) = delete;
  ~FAttributeListImp() override;
  CmObject* clone() const override { return nullptr; }
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FAttributeListImp"; }
  bool isTypeOf(const char* className) const override;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult setInt(const char* name, int64 value) override;
  tresult getInt(const char* name, int64* value) override;
  int64 getIntValue(const char* name) override;
  tresult setFloat(const char* name, double value) override;
  tresult getFloat(const char* name, double* value) override;
  double getFloatValue(const char* name) override;
  tresult setString(const char* name, const char* text) override;
  const char* getString(const char* name) override;
  tresult contains(const char* name) override;
  tresult remove(const char* name) override;
  tresult isEmpty() override;
  int32 copyTo(IAttributeList2* target) override;
  tresult setBinary(const char* name, const void* data, int32 size) override;
  const void* getBinaryPointer(const char* name, int32 minimum) override;
  tresult getBinary(const char* name, const void** data, int32* length) override;
  tresult setObject(const char* name, FUnknown* unknown) override;
  FUnknown* getObject(const char* name) override;

  FAttributeList* getList() const { return list_; }
  // The host-class factory: a new list interface over a new, empty list.
  static FUnknown* createInstance();

private:
  FAttributeList* list_ = nullptr;
  bool ownsList_ = false;
};
