#include "NAddressLookup.h"
#include "FClass.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FHostClassEntry.h"
#include "NSocket.h"
#include <new>

const FUID IID_INetAddressLookup(0xBF9D436F, 0xF7924635, 0x89ED1234, 0x829B3E9F);

namespace {
CmObject* newLookup() { return new (std::nothrow) NAddressLookupImp; }

FUnknown* newLookupInterface() {
  auto* lookup = new (std::nothrow) NAddressLookupImp;
  return lookup ? static_cast<INetAddressLookup*>(lookup) : nullptr;
}
FHostClassInit gLookupHostClass([] {
  FHostClasses::registerHostClass(IID_INetAddressLookup, &newLookupInterface);
});

constexpr int32 kMaxAddresses = 64;
} // namespace

CM_DEFINE_CLASS(NAddressLookupImp, CmObject, newLookup, 0)

CmObject* NAddressLookupImp::create() { return newLookup(); }

bool NetGetLocalAddresses(CmContainer& list, FString& hostName) {
  list.setOwnership(CmContainer::kOwning);
  char name[128] = {};
  if (!NSocket::getHostName(name, sizeof name)) return false;
  hostName = name;
  uint32 addresses[kMaxAddresses];
  int32 count = 0;
  if (!NSocket::lookupHostAll(name, addresses, kMaxAddresses, count)) return false;
  for (int32 i = 0; i < count; ++i) {
    auto* text = new (std::nothrow) CmString(NSocket::formatAddress(addresses[i]).text());
    if (text && !list.add(text)) text->dropReference();
  }
  return true;
}

NAddressLookupImp::NAddressLookupImp() : started_(NSocket::startLayer()) {
  addresses_ = new (std::nothrow) CmLinkedList;
  if (addresses_) addresses_->setOwnership(CmContainer::kOwning);
}

NAddressLookupImp::~NAddressLookupImp() {
  if (addresses_) addresses_->dropReference();
  if (started_) NSocket::stopLayer();
}

tresult NAddressLookupImp::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_INetAddressLookup.equals(iid)) {
    addReference();
    *obj = static_cast<INetAddressLookup*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult NAddressLookupImp::lookup(const char** addresses, int32 capacity, const char** hostName) {
  if (!addresses || capacity < 1) return kInvalidArgument;
  addresses[0] = nullptr;
  if (hostName) *hostName = nullptr;
  if (!started_ || !addresses_) return kResultFalse;
  // Each lookup lists the current addresses afresh.
  addresses_->removeAll();
  if (!NetGetLocalAddresses(*addresses_, hostName_)) return kResultFalse;
  int32 n = 0;
  for (; n < capacity - 1 && n < addresses_->count(); ++n)
    addresses[n] = static_cast<CmString*>(addresses_->at(n))->text();
  addresses[n] = nullptr;
  if (hostName) *hostName = hostName_.text();
  return kResultOk;
}
