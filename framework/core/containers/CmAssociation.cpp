/*
 * Implements ownership, copying and comparison for a key-value pair. dropOwned, replaceHalf and
 * the two ownership flags decide which object loses a reference; isEqual, compare and hash pass
 * the work to the key and ignore the value.
 */
#include "CmAssociation.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(CmAssociation, CmObject, CmAssociation::create, 0)

CmObject* CmAssociation::create() { return new (std::nothrow) CmAssociation; }

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other),
      key_(other.key_ ? other.key_->clone() : nullptr),
      value_(other.value_ ? other.value_->clone() : nullptr) {}

CmAssociation::~CmAssociation() { dropOwned(); }

void CmAssociation::dropOwned() {
  // Both pointers are saved and the flags cleared before a reference is dropped, so a nested call
  // finds nothing left to drop. key_ and value_ keep their old addresses, so a caller that goes on
  // must overwrite them.
  CmObject* key = ownsKey_ ? key_ : nullptr;
  CmObject* value = ownsValue_ ? value_ : nullptr;
  ownsKey_ = ownsValue_ = false;
  if (key) key->dropReference();
  if (value) value->dropReference();
}

namespace {
// Stores the next object in the slot; the one it replaces is dropped when it was owned.
void replaceHalf(CmObject*& slot, bool& owned, CmObject* next) {
  // Setting the object already held keeps its flag, so an owned one is not dropped while the slot
  // still points at it.
  if (next == slot) return;
  CmObject* old = owned ? slot : nullptr;
  owned = false;
  slot = next;
  if (old) old->dropReference();
}
} // namespace

void CmAssociation::setKey(CmObject* key) { replaceHalf(key_, ownsKey_, key); }

void CmAssociation::setValue(CmObject* value) { replaceHalf(value_, ownsValue_, value); }

CmAssociation& CmAssociation::operator=(const CmAssociation& other) {
  // Without this test dropOwned could destroy the very key and value that are cloned next.
  if (&other == this) return *this;
  dropOwned();
  key_ = other.key_ ? other.key_->clone() : nullptr;
  value_ = other.value_ ? other.value_->clone() : nullptr;
  return *this;
}

CmObject* CmAssociation::clone() const { return new (std::nothrow) CmAssociation(*this); }

bool CmAssociation::isEqual(const CmObject* other) const {
  if (!key_ || !other || !other->isTypeOf("CmAssociation")) return false;
  return key_->isEqual(static_cast<const CmAssociation*>(other)->key_);
}

int32 CmAssociation::compare(const CmObject* other) const {
  if (!key_ || !other || !other->isTypeOf("CmAssociation")) return -1;
  const CmObject* otherKey = static_cast<const CmAssociation*>(other)->key_;
  if (!otherKey) return 1; // a keyless association orders before everything
  return key_->compare(otherKey);
}

int32 CmAssociation::hash(int32 size) const {
  return key_ ? key_->hash(size) : CmObject::hash(size);
}
