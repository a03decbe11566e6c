/*
 * Keeps (object, dependent) pairs in address-hashed buckets and delivers change notices, either at
 * once or from a queue. An immediate notice copies the dependents under the lock and calls them
 * after releasing it, so they may use the manager again. While two or more are being called, the
 * copy is listed in updates_, where a removal can blank entries not yet reached. Deferred changes
 * wait in deferred_ until a flush takes them one by one through the same immediate path.
 * FPlugDependencies is asked as well, with the object's FUnknown pointer as key.
 */
#include "FDependencies.h"
#include "FClass.h"
#include "FPlugDependencies.h"
#include <new>
#include <vector>

CM_DEFINE_CLASS(FDependencies, CmObject, FDependencies::create, 0)

namespace {
// Serves the dependency slots of every CmObject.
class ObjectDependencyManager : public CmDependencyManager {
public:
  void addDependent(CmObject* object, CmObject* dependent) override {
    if (gDependencies) gDependencies->addDependent(object, dependent);
  }
  void removeDependent(CmObject* object, CmObject* dependent) override {
    if (gDependencies) gDependencies->removeDependent(object, dependent);
  }
  void changed(CmObject* object, int32 message) override {
    if (gDependencies) gDependencies->changed(object, message);
  }
  // Without a manager nothing can be queued, so the object's own onChanged runs directly; the
  // other three slots do nothing in that case.
  void deferChanged(CmObject* object, int32 message) override {
    if (gDependencies)
      gDependencies->deferChanged(object, message);
    else if (object)
      object->onChanged();
  }
};
ObjectDependencyManager gObjectManager;

FDependencies gDependenciesInstance;

// Defined after gDependenciesInstance because objects of one source file are constructed in order:
// the manager is complete before CmObject's slots are pointed at it.
struct InstallManager {
  InstallManager() {
    if (gDependencies) gCmDependencyManager = &gObjectManager;
  }
} gInstallManager;
} // namespace

// The address is a constant, so the pointer is set before any constructor here runs, and
// InstallManager can test it although it stands earlier.
FDependencies* gDependencies = &gDependenciesInstance;

CmObject* FDependencies::create() { return new (std::nothrow) FDependencies; }

FDependencies::FDependencies() {
  // A failed allocation leaves a null bucket, so code that reads buckets_ has to test the pointer
  // first.
  for (auto& bucket : buckets_) bucket = new (std::nothrow) CmTOrderedArray<Dependency>(0, 10);
}

FDependencies::~FDependencies() {
  // Only the global instance clears the global pointers; one made by create leaves them alone.
  if (gDependencies == this) {
    gDependencies = nullptr;
    if (gCmDependencyManager == &gObjectManager) gCmDependencyManager = nullptr;
  }
  for (auto& bucket : buckets_) {
    delete bucket;
    bucket = nullptr;
  }
}

int32 FDependencies::firstPair(const CmTOrderedArray<Dependency>& bucket,
                               const CmObject* object) const {
  // The key's dependent stays null: operator< compares the object's address alone, so all pairs of
  // one object rank as equal and lie next to each other.
  Dependency key;
  key.object = const_cast<CmObject*>(object);
  return bucket.findIndex(key);
}

bool FDependencies::addDependent(CmObject* object, CmObject* dependent) {
  if (!object || !dependent) return false;
  FLockGuard guard(lock_);
  // Address 0x12345678 shifted right by 12 is 0x12345, and its low 8 bits are 0x45, so bucket 69;
  // objects within the same 4096-byte block share a bucket.
  CmTOrderedArray<Dependency>* bucket = buckets_[bucketOf(object)];
  if (!bucket) return false;
  Dependency pair;
  pair.object = object;
  pair.dependent = dependent;
  return bucket->add(pair);
}

bool FDependencies::hasDependents(const CmObject* object) const {
  if (!object) return false;
  FLockGuard guard(lock_);
  const CmTOrderedArray<Dependency>* bucket = buckets_[bucketOf(object)];
  return bucket && firstPair(*bucket, object) >= 0;
}

int32 FDependencies::countDeferred() const {
  FLockGuard guard(lock_);
  return deferred_.count();
}

void FDependencies::removeDeferredLocked(CmObject* object) {
  int32 i = 0;
  for (auto* n = deferred_.getHead(); n;) {
    // The next node is read before a removal can end this one. The index stays put after a removal
    // because the following entry moves into its place: for A, B, A without A, i goes 0, 0, 1.
    auto* following = n->next;
    if (n->value.object == object)
      deferred_.removeAt(i);
    else
      ++i;
    n = following;
  }
}

void FDependencies::removeAllDeferred(CmObject* object) {
  if (!object) return;
  FLockGuard guard(lock_);
  removeDeferredLocked(object);
}

// True means that the arguments were usable, not that a pair was found.
bool FDependencies::removeDependent(CmObject* object, CmObject* dependent) {
  if (!object && !dependent) return false;
  FLockGuard guard(lock_);
  // A dependent removed during a running notification is not called afterwards within it.
  if (dependent) {
    // Entries are blanked, not erased, because changed walks the same array by index without the
    // lock and skips nulls. The array belongs to that call, which takes its record out under the
    // lock before the array ends.
    for (auto* n = updates_.getHead(); n; n = n->next) {
      FUpdateData& record = n->value;
      if (object && record.object != object) continue;
      for (int32 i = 0; i < record.count; ++i)
        if (record.dependents[i] == dependent) record.dependents[i] = nullptr;
    }
  }
  if (object) {
    CmTOrderedArray<Dependency>* bucket = buckets_[bucketOf(object)];
    if (bucket) {
      int32 first = firstPair(*bucket, object);
      if (first >= 0) {
        // The object's pairs are adjacent, so the loop stops at the first other object. After a
        // removal i already names the next pair.
        for (int32 i = first; i < bucket->count() && bucket->at(i).object == object;) {
          if (!dependent || bucket->at(i).dependent == dependent)
            bucket->removeAt(i);
          else
            ++i;
        }
      }
      // While other dependents remain, the queued changes are still wanted and stay.
      if (dependent && firstPair(*bucket, object) >= 0) return true;
    }
    removeDeferredLocked(object);
    return true;
  }
  // The buckets are chosen by object, so a dependent's pairs can be in any of them and all are
  // searched.
  for (auto* bucket : buckets_) {
    if (!bucket) continue;
    for (int32 i = 0; i < bucket->count();) {
      if (bucket->at(i).dependent == dependent)
        bucket->removeAt(i);
      else
        ++i;
    }
  }
  return true;
}

bool FDependencies::changed(CmObject* object, int32 message) {
  if (!object) return false;
  std::vector<CmObject*> dependents;
  FUpdateData record;
  bool pushed = false;
  {
    FLockGuard guard(lock_);
    CmTOrderedArray<Dependency>* bucket = buckets_[bucketOf(object)];
    int32 first = bucket ? firstPair(*bucket, object) : -1;
    if (first >= 0) {
      int32 end = first;
      // The copy ends at kMaxNotified: of 6000 pairs the first 5000 are called.
      while (end < bucket->count() && bucket->at(end).object == object &&
             end - first < kMaxNotified)
        ++end;
      dependents.reserve(static_cast<size_t>(end - first));
      for (int32 i = first; i < end; ++i) dependents.push_back(bucket->at(i).dependent);
    }
    // A single dependent needs no record, since no later call in this round could be cancelled.
    if (dependents.size() > 1) {
      record.object = object;
      // Points into the vector itself, so the vector must not grow from here on.
      record.dependents = dependents.data();
      record.count = static_cast<int32>(dependents.size());
      pushed = updates_.prepend(record);
    }
  }
  bool notified = false;
  // No lock is held, so update may add or remove dependents; one added now is not in the copy and
  // is first called by the next change.
  for (size_t i = 0; i < dependents.size(); ++i) {
    CmObject* dependent = dependents[i];
    if (!dependent) continue;
    dependent->update(object, message);
    notified = true;
  }
  if (pushed) {
    FLockGuard guard(lock_);
    // Must happen before the vector ends. Records match by object and array address, so two
    // threads notifying the same object each remove their own.
    updates_.remove(record);
  }
  if (FPlugDependencies* plug = FPlugDependencies::existing())
    if (plug->changedForKey(static_cast<FUnknown*>(object), message)) notified = true;
  return notified;
}

void FDependencies::deferChanged(CmObject* object, int32 message) {
  if (!object) return;
  bool now = false;
  {
    FLockGuard guard(lock_);
    CmTOrderedArray<Dependency>* bucket = buckets_[bucketOf(object)];
    FPlugDependencies* plug = FPlugDependencies::existing();
    if ((!bucket || firstPair(*bucket, object) < 0) &&
        (!plug || !plug->hasDependents(static_cast<FUnknown*>(object)))) {
      // Only noted here, so that onChanged runs after the lock is released.
      now = true;
    } else {
      DeferedChange change;
      change.object = object;
      change.message = message;
      // Both fields are compared: (A, 1), (A, 1), (A, 2) leaves two entries.
      if (!deferred_.contains(change)) deferred_.add(change);
    }
  }
  if (now) object->onChanged();
}

bool FDependencies::takeDeferred(CmObject* object, DeferedChange& change) {
  FLockGuard guard(lock_);
  int32 i = 0;
  for (auto* n = deferred_.getHead(); n; n = n->next, ++i) {
    if (object && n->value.object != object) continue;
    change = n->value;
    deferred_.removeAt(i);
    return true;
  }
  return false;
}

void FDependencies::flushDeferred(CmObject* object) {
  DeferedChange change;
  // Taking one entry at a time keeps the lock free during delivery, and a matching change deferred
  // by a dependent meanwhile is delivered by this same call. The object's onChanged follows only
  // if somebody was notified.
  while (takeDeferred(object, change))
    if (changed(change.object, change.message)) change.object->onChanged();
  if (!object)
    if (FPlugDependencies* plug = FPlugDependencies::existing()) plug->flushDeferred();
}
