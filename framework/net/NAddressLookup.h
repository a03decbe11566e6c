// The machine's own IPv4 addresses: NetGetLocalAddresses fills a list; INetAddressLookup
// hands them to components as a null-ended array of texts that live as long as the object.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FUID.h"
#include <deque>

class CmContainer;
class CmLinkedList;

extern const FUID IID_INetAddressLookup;

class INetAddressLookup : public FUnknown {
public:
  // Fills addresses with at most capacity - 1 texts and a closing null, and points hostName
  // at the machine's name. 0 on success, 1 on failure (the first entry and the name null).
  virtual tresult lookup(const char** addresses, int32 capacity, const char** hostName) = 0;

protected:
  ~INetAddressLookup() = default;
};

// Appends every IPv4 address of the machine's host name to the list as "a.b.c.d" and makes
// the list owning; false when the name or its lookup fails.
bool NetGetLocalAddresses(CmContainer& list, FString& hostName);

class NAddressLookupImp : public CmObject, public INetAddressLookup {
public:
  NAddressLookupImp();
  ~NAddressLookupImp() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return nullptr; }

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  tresult lookup(const char** addresses, int32 capacity, const char** hostName) override;

private:
  bool started_ = false;
  // Every address text handed out; the last lookup's are lastCount_ from lastStart_.
  CmLinkedList* addresses_ = nullptr;
  int32 lastStart_ = 0;
  int32 lastCount_ = 0;
  // Every host name handed out (a deque never moves its elements), the last one current.
  std::deque<FString> hostNames_;
};
