/*
 * Keeps pairs of an object's identity and a dependent in buckets ordered by key, and calls update
 * on the dependents when that object is reported changed. Calls that take an object turn it into a
 * key through objectKey, so a pair added through one interface of an object is found through
 * another. For an object that answers as a CmObject, changed and deferChanged use the framework's
 * own path; for others, changed notifies at once and deferChanged queues until flushDeferred.
 * lock_ guards the buckets and the queue, a separate lock the making and ending of the singleton.
 */
#include "FPlugDependencies.h"
#include "CmObject.h"
#include "FDependencies.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "IDependent.h"
#include <atomic>
#include <new>
#include <vector>

const FUID IID_IDependent(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E);
const FUID IID_IUpdateHandler(0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37);

namespace {
// Atomic because instance() and existing() read it without taking the singleton lock.
std::atomic<FPlugDependencies*> gPlugDependencies{nullptr};
FLock& singletonLock() {
  static FLock lock("FLock");
  return lock;
}

// The host-class getter: the singleton without a reference (it counts none), or null while it
// does not exist.
FUnknown* updateHandlerGetter() { return FPlugDependencies::existing(); }

// The initializer makes the singleton and adds its host-class entry (after every static
// entry); the terminator ends it.
bool startPlugDependencies() {
  (void)FPlugDependencies::instance();
  (void)FHostClasses::registerHostClass(IID_IUpdateHandler, updateHandlerGetter);
  return true;
}
bool endPlugDependencies() {
  FPlugDependencies::destroy();
  return true;
}
FInitializer gPlugDependenciesInit(startPlugDependencies, "FPlugDependencies", nullptr);
FTerminator gPlugDependenciesTerm(endPlugDependencies, "FPlugDependencies");

CmObject* frameworkObject(FUnknown* object) {
  void* answer = nullptr;
  // CmObject answers this id without adding a reference, so no path here releases one.
  if (!object || object->queryInterface(IID_CmObject.data(), &answer) != kResultOk || !answer)
    return nullptr;
  CmObject* cm = static_cast<CmObject*>(answer);
  return cm->isTypeOf("CmObject") ? cm : nullptr;
}
} // namespace

FPlugDependencies* FPlugDependencies::instance() {
  if (FPlugDependencies* existingOne = gPlugDependencies.load()) return existingOne;
  FLockGuard guard(singletonLock());
  // Tested again under the lock, since another thread may have made the object after the first
  // load. A failed allocation stores null, and the next call tries again.
  if (!gPlugDependencies.load()) gPlugDependencies.store(new (std::nothrow) FPlugDependencies);
  return gPlugDependencies.load();
}

FPlugDependencies* FPlugDependencies::existing() { return gPlugDependencies.load(); }

void FPlugDependencies::destroy() {
  FLockGuard guard(singletonLock());
  // The exchange clears the pointer before the destructor runs, so existing() already answers null
  // during it.
  delete gPlugDependencies.exchange(nullptr);
}

FPlugDependencies::FPlugDependencies() {
  // A bucket that cannot be allocated stays null, which is why every user of a bucket tests it
  // first.
  for (auto& bucket : buckets_) bucket = new (std::nothrow) CmTOrderedArray<FPlugDependency>(0, 10);
}

FPlugDependencies::~FPlugDependencies() {
  for (auto& bucket : buckets_) delete bucket;
  // Only queued changes own a reference of their key; the pairs in the buckets hold bare pointers,
  // so deleting those releases nothing.
  for (auto* n = deferred_.getHead(); n; n = n->next)
    if (n->value.key) n->value.key->release();
}

FUnknown* FPlugDependencies::objectKey(FUnknown* object) {
  if (!object) return nullptr;
  if (CmObject* cm = frameworkObject(object)) return static_cast<FUnknown*>(cm);
  void* answer = nullptr;
  // Asking for the FUnknown id gives the same pointer whichever interface of the object came in,
  // which makes it usable as a key.
  if (object->queryInterface(IID_FUnknown.data(), &answer) != kResultOk || !answer) return nullptr;
  FUnknown* identity = static_cast<FUnknown*>(answer);
  identity->release(); // the key carries no reference
  return identity;
}

tresult FPlugDependencies::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IUpdateHandler.equals(iid)) {
    *obj = static_cast<IUpdateHandler*>(this);
    // No addRef is needed: the count is fixed and destroy() alone ends the object.
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult FPlugDependencies::addDependent(FUnknown* object, IDependent* dependent) {
  FUnknown* key = objectKey(object);
  if (!key) return kResultFalse;
  FLockGuard guard(lock_);
  // A key at 0x12345A40 goes to bucket 10, as bits 8 to 11 hold 0xA.
  CmTOrderedArray<FPlugDependency>* bucket = buckets_[bucketOf(key)];
  if (!bucket) return kResultFalse;
  FPlugDependency pair;
  pair.key = key;
  pair.dependent = dependent;
  bucket->add(pair);
  return kResultOk;
}

tresult FPlugDependencies::removeDependent(FUnknown* object, IDependent* dependent) {
  FUnknown* key = objectKey(object);
  if (!key) return kResultFalse;
  FLockGuard guard(lock_);
  CmTOrderedArray<FPlugDependency>* bucket = buckets_[bucketOf(key)];
  if (!bucket) return kResultOk;
  FPlugDependency probe;
  probe.key = key;
  // The probe needs only the key, because the order ignores the dependent. Pairs of one key lie
  // side by side, so the walk stops at the first other key; at most one pair is removed, and
  // finding none still answers kResultOk.
  for (int32 i = bucket->findIndex(probe);
       i >= 0 && i < bucket->count() && bucket->at(i).key == key; ++i) {
    if (bucket->at(i).dependent == dependent) {
      bucket->removeAt(i);
      break;
    }
  }
  return kResultOk;
}

bool FPlugDependencies::hasDependents(const void* key) const {
  if (!key) return false;
  FLockGuard guard(lock_);
  const CmTOrderedArray<FPlugDependency>* bucket = buckets_[bucketOf(key)];
  FPlugDependency probe;
  probe.key = static_cast<FUnknown*>(const_cast<void*>(key));
  return bucket && bucket->findIndex(probe) >= 0;
}

bool FPlugDependencies::changedForKey(FUnknown* key, int32 message) {
  if (!key) return false;
  std::vector<IDependent*> dependents;
  {
    // Copies the dependents so that update runs after the lock is released. At most kMaxNotified
    // are copied: of 5200 pairs for one key, the first 5000 in the walk are called.
    FLockGuard guard(lock_);
    CmTOrderedArray<FPlugDependency>* bucket = buckets_[bucketOf(key)];
    FPlugDependency probe;
    probe.key = key;
    int32 first = bucket ? bucket->findIndex(probe) : -1;
    for (int32 i = first; i >= 0 && i < bucket->count() && bucket->at(i).key == key &&
                          static_cast<int32>(dependents.size()) < kMaxNotified;
         ++i)
      dependents.push_back(bucket->at(i).dependent);
  }
  bool notified = false;
  for (IDependent* dependent : dependents) {
    if (!dependent) continue;
    dependent->update(key, message);
    notified = true;
  }
  return notified;
}

tresult FPlugDependencies::changed(FUnknown* object, int32 message) {
  if (CmObject* cm = frameworkObject(object)) {
    cm->changed(message);
    return kResultOk;
  }
  FUnknown* key = objectKey(object);
  if (!key) return kResultFalse;
  changedForKey(key, message);
  return kResultOk;
}

tresult FPlugDependencies::deferChanged(FUnknown* object, int32 message) {
  if (CmObject* cm = frameworkObject(object)) {
    if (gDependencies)
      gDependencies->deferChanged(cm, message);
    else
      cm->onChanged();
    return kResultOk;
  }
  FUnknown* key = objectKey(object);
  if (!key) return kResultFalse;
  FLockGuard guard(lock_);
  FPlugDeferedChange change;
  change.key = key;
  change.message = message;
  // The same key and message are queued once: queuing message 1 twice and message 2 once for an
  // object leaves two entries.
  if (deferred_.contains(change)) return kResultOk;
  // The reference is taken before the entry is added, so a queued key stays alive until its
  // delivery; a failed add gives it back.
  key->addRef();
  if (!deferred_.add(change)) key->release();
  return kResultOk;
}

void FPlugDependencies::flushDeferred() {
  for (;;) {
    FPlugDeferedChange change;
    {
      // One entry is taken per round and the lock is dropped before delivery, so a dependent may
      // queue further changes, which this same call also delivers. The entry's reference passes to
      // the local copy and is released after changed returns.
      FLockGuard guard(lock_);
      if (deferred_.isEmpty()) return;
      change = deferred_.getHead()->value;
      deferred_.removeAt(0);
    }
    changed(change.key, change.message);
    change.key->release();
  }
}
