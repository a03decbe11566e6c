/*
 * Looks up the machine's host name and its IPv4 addresses through NSocket and hands them out as
 * plain C texts. NetGetLocalAddresses does the search and fills an owning list; lookup calls it on
 * the object's own list and points the caller's array into it. Texts handed out stay in that list
 * and in the deque of names until the object goes, so the caller frees nothing.
 */
#include "NAddressLookup.h"
#include "FClass.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FHostClassEntry.h"
#include "NSocket.h"
#include <cstring>
#include <new>

const FUID IID_INetAddressLookup(0xBF9D436F, 0xF7924635, 0x89ED1234, 0x829B3E9F);

namespace {
CmObject* newLookup() { return new (std::nothrow) NAddressLookupImp; }

FUnknown* newLookupInterface() {
  auto* lookup = new (std::nothrow) NAddressLookupImp;
  // The pointer addresses the INetAddressLookup base, the same one that queryInterface hands out.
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
  // Set before the first return, so the list is owning even when the lookup fails.
  list.setOwnership(CmContainer::kOwning);
  char name[128] = {};
  if (!NSocket::getHostName(name, sizeof name)) return false;
  hostName = name;
  uint32 addresses[kMaxAddresses];
  int32 count = 0;
  if (!NSocket::lookupHostAll(name, addresses, kMaxAddresses, count)) return false;
  for (int32 i = 0; i < count; ++i) {
    auto* text = new (std::nothrow) CmString(NSocket::formatAddress(addresses[i]).text());
    // A text the list did not take still belongs to this function and is dropped here.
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
  // Balances startLayer, hence only when that call succeeded.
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
  // One entry is the least that works, as it holds the closing null.
  if (!addresses || capacity < 1) return kInvalidArgument;
  addresses[0] = nullptr;
  if (hostName) *hostName = nullptr;
  if (!started_ || !addresses_) return kResultFalse;
  // Each lookup hands out the current addresses alone. The texts of earlier lookups stay
  // alive while the object lives, as a caller may still hold them; a lookup that finds the
  // same addresses as the last hands out the last one's texts again, so the list stays small.
  const int32 start = addresses_->count();
  FString name;
  if (!NetGetLocalAddresses(*addresses_, name)) {
    while (addresses_->count() > start) addresses_->removeAt(addresses_->count() - 1);
    return kResultFalse;
  }
  const int32 found = addresses_->count() - start;
  // Example: a first lookup finds two addresses at 0 and 1. An equal second one appends 2 and 3,
  // matches and removes them. If it differs, lastStart_ becomes 2.
  bool same = found == lastCount_;
  for (int32 i = 0; same && i < found; ++i)
    same = std::strcmp(static_cast<CmString*>(addresses_->at(lastStart_ + i))->text(),
                       static_cast<CmString*>(addresses_->at(start + i))->text()) == 0;
  if (same) {
    while (addresses_->count() > start) addresses_->removeAt(addresses_->count() - 1);
  } else {
    lastStart_ = start;
    lastCount_ = found;
  }
  if (hostNames_.empty() || hostNames_.back().compare(name.text()) != 0) hostNames_.push_back(name);
  int32 n = 0;
  // With capacity 4 and five addresses, three texts are handed out and the null goes to index 3.
  for (; n < capacity - 1 && n < lastCount_; ++n)
    addresses[n] = static_cast<CmString*>(addresses_->at(lastStart_ + n))->text();
  addresses[n] = nullptr;
  if (hostName) *hostName = hostNames_.back().text();
  return kResultOk;
}
