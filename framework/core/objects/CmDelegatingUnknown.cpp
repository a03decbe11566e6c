/*
 * Wraps an inner interface object and forwards queries to it, so even a query for the CmObject id
 * reaches the inner object and not the wrapper. Without an inner object every query fails.
 */
#include "CmDelegatingUnknown.h"
#include "FClass.h"
#include "IPersistentObject.h"
#include <new>

namespace {
CmObject* newDelegatingUnknown() { return new (std::nothrow) CmDelegatingUnknown; }
} // namespace

CM_DEFINE_CLASS(CmDelegatingUnknown, CmObject, newDelegatingUnknown, 0)

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* inner, CmDelegatingOwner* owner)
    : inner_(inner), owner_(owner) {
  if (owner_) owner_->delegateMade(this);
}

CmDelegatingUnknown::CmDelegatingUnknown(const CmDelegatingUnknown& other)
    : CmObject(other), inner_(other.inner_) {
  // Each copy releases the inner object when it ends, so it needs its own reference. It gets no
  // owner, and so reports neither its making nor its end.
  if (inner_) inner_->addRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown() {
  if (inner_) inner_->release();
  if (owner_) owner_->delegateEnded(this);
}

CmObject* CmDelegatingUnknown::clone() const {
  return new (std::nothrow) CmDelegatingUnknown(*this);
}

tresult CmDelegatingUnknown::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (!inner_) {
    *obj = nullptr;
    return kNoInterface;
  }
  return inner_->queryInterface(iid, obj);
}

bool CmDelegatingUnknown::isEqual(const CmObject* other) const {
  // Wrappers of this exact class are equal when they share an owner, whatever their inner objects.
  if (other && other->isA("CmDelegatingUnknown"))
    return static_cast<const CmDelegatingUnknown*>(other)->owner_ == owner_;
  return other == this;
}

const FUID IID_IPersistentObject(0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829);
