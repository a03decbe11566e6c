// The change-notification manager of framework objects. Dependents register for an
// object; the object's changed calls every dependent's update at once, and deferChanged
// queues the change until flushDeferred (which the event loop calls after each
// window-system message). The manager holds no references: an object's or a dependent's
// pairs and the object's deferred changes must be removed before it ends. One global
// instance (gDependencies), built before the program's entry. Safe from any thread; no
// lock is held while a dependent is called.
#pragma once
#include "CmObject.h"
#include "CmTLinkedList.h"
#include "CmTOrderedArray.h"
#include "FLock.h"

// An object and one of its dependents; ordered by the object's address.
struct Dependency {
  CmObject* object = nullptr;
  CmObject* dependent = nullptr;
  bool operator<(const Dependency& other) const {
    return reinterpret_cast<uintptr_t>(object) < reinterpret_cast<uintptr_t>(other.object);
  }
  bool operator==(const Dependency& other) const {
    return object == other.object && dependent == other.dependent;
  }
};

// A queued change.
struct DeferedChange {
  CmObject* object = nullptr;
  int32 message = 0;
  bool operator==(const DeferedChange& other) const {
    return object == other.object && message == other.message;
  }
};

// A notification running at the moment: the dependents being called.
struct FUpdateData {
  CmObject* object = nullptr;
  CmObject** dependents = nullptr;
  int32 count = 0;
  bool operator==(const FUpdateData& other) const {
    return object == other.object && dependents == other.dependents;
  }
};

class FDependencies : public CmObject {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kBucketCount = 256;
  // Dependents notified by one change of one object, at most.
  static constexpr int32 kMaxNotified = 5000;

  FDependencies();
  FDependencies(const FDependencies&) = delete;
  FDependencies& operator=(const FDependencies&) = delete;
  ~FDependencies() override;
  CmObject* clone() const override { return nullptr; }
  static CmObject* create();

  // The bucket of an object: bits 12 to 19 of its address.
  static int32 bucketOf(const void* object) {
    return static_cast<int32>((reinterpret_cast<uintptr_t>(object) >> 12) & 0xFF);
  }

  // False when either is null or the bucket cannot grow. A pair may be added twice.
  bool addDependent(CmObject* object, CmObject* dependent);
  // Null object: the dependent's pairs of every object; null dependent: all pairs of the
  // object. An object left without dependents loses its deferred changes. False when both
  // are null.
  bool removeDependent(CmObject* object, CmObject* dependent);
  void removeAllDeferred(CmObject* object);
  // True when at least one dependent was notified.
  bool changed(CmObject* object, int32 message);
  // Without dependents the object's onChanged runs at once; else (object, message) is
  // queued unless already queued.
  void deferChanged(CmObject* object, int32 message);
  // Delivers the object's deferred changes, or with null every queued change.
  void flushDeferred(CmObject* object);

  bool hasDependents(const CmObject* object) const;
  int32 countDeferred() const;

  // The manager's own change slots: a deferred change of the manager itself does nothing.
  using CmObject::addDependent;
  using CmObject::changed;
  using CmObject::removeDependent;
  void deferChanged(int32) override {}

private:
  // Index of the object's first pair in its bucket, or -1. Under the lock.
  int32 firstPair(const CmTOrderedArray<Dependency>& bucket, const CmObject* object) const;
  void removeDeferredLocked(CmObject* object);
  bool takeDeferred(CmObject* object, DeferedChange& change);

  mutable FLock lock_{"FLock"};
  CmTOrderedArray<Dependency>* buckets_[kBucketCount] = {};
  CmTLinkedList<DeferedChange> deferred_;
  // Used as a stack (newest first); records are removed by identity, since notifications
  // of several threads may end in any order.
  CmTLinkedList<FUpdateData> updates_;
};

// The global manager; cleared by its destructor.
extern FDependencies* gDependencies;
