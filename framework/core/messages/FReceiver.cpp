/*
 * Gives each receiver made for a target a number from one shared, locked id set, and compares
 * receivers by that number alone. A receiver built from a bare id can therefore serve to find the
 * real one.
 */
#include "FReceiver.h"
#include "FClass.h"
#include "FIDSet.h"
#include "FLock.h"
#include <new>

CM_DEFINE_CLASS(FReceiver, CmObject, FReceiver::create, 0)

namespace {
struct ReceiverIds {
  FLock lock{"FLock"};
  FIDSet ids{1000, 128};
};
// Made on the first call, so ids can be handed out even while other static objects are still being
// built.
ReceiverIds& receiverIds() {
  static ReceiverIds instance;
  return instance;
}
} // namespace

int32 FReceiver::allocateId() {
  ReceiverIds& r = receiverIds();
  FLockGuard guard(r.lock);
  return r.ids.allocate();
}

void FReceiver::releaseId(int32 id) {
  ReceiverIds& r = receiverIds();
  FLockGuard guard(r.lock);
  r.ids.release(id);
}

CmObject* FReceiver::create() {
  return new (std::nothrow) FReceiver(static_cast<CmObject*>(nullptr));
}

// ownsId_ is declared after id_ and so reads the finished id; a negative id is not given back.
FReceiver::FReceiver(CmObject* target) : id_(allocateId()), target_(target), ownsId_(id_ >= 0) {}

// A copy has the same id and target; only the receiver that took the id gives it back.
FReceiver::FReceiver(const FReceiver& other)
    : CmObject(other), id_(other.id_), target_(other.target_) {}

FReceiver::~FReceiver() {
  if (ownsId_) releaseId(id_);
}

CmObject* FReceiver::clone() const { return new (std::nothrow) FReceiver(*this); }

bool FReceiver::isEqual(const CmObject* other) const {
  return other && other->isTypeOf("FReceiver") && static_cast<const FReceiver*>(other)->id_ == id_;
}

int32 FReceiver::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FReceiver")) return CmObject::compare(other);
  int32 otherId = static_cast<const FReceiver*>(other)->id_;
  // Compared rather than subtracted, since a difference of two int32 ids could overflow.
  if (id_ == otherId) return 0;
  return id_ > otherId ? 1 : -1;
}
