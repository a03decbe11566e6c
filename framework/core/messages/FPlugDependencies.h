// The dependency service for objects known only by an interface. Objects are keyed by
// their identity (the CmObject behind the interface, else the interface answered for the
// FUnknown id); framework objects are handed on to FDependencies. A singleton made on
// first use; not reference counted. Its lock is never held while a dependent is called;
// unlike FDependencies it does not protect a notification against removals during it.
#pragma once
#include "CmTLinkedList.h"
#include "CmTOrderedArray.h"
#include "FLock.h"
#include "IUpdateHandler.h"

struct FPlugDependency {
  FUnknown* key = nullptr;
  IDependent* dependent = nullptr;
  bool operator<(const FPlugDependency& other) const {
    return reinterpret_cast<uintptr_t>(key) < reinterpret_cast<uintptr_t>(other.key);
  }
  bool operator==(const FPlugDependency& other) const {
    return key == other.key && dependent == other.dependent;
  }
};

// A queued change; holds one reference of its key object.
struct FPlugDeferedChange {
  FUnknown* key = nullptr;
  int32 message = 0;
  bool operator==(const FPlugDeferedChange& other) const {
    return key == other.key && message == other.message;
  }
};

class FPlugDependencies final : public IUpdateHandler {
public:
  static constexpr int32 kBucketCount = 16;
  static constexpr int32 kMaxNotified = 5000;

  // The singleton, made on first use; null when memory runs out.
  static FPlugDependencies* instance();
  // The singleton when it exists; never makes it.
  static FPlugDependencies* existing();
  // Ends the singleton (the terminator's work).
  static void destroy();

  // The bucket of a key: bits 8 to 11 of its address.
  static int32 bucketOf(const void* key) {
    return static_cast<int32>((reinterpret_cast<uintptr_t>(key) >> 8) & 0xF);
  }
  // The identity of an interface object, without a reference; null when it has none.
  static FUnknown* objectKey(FUnknown* object);

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }

  tresult addDependent(FUnknown* object, IDependent* dependent) override;
  tresult removeDependent(FUnknown* object, IDependent* dependent) override;
  tresult changed(FUnknown* object, int32 message) override;
  tresult deferChanged(FUnknown* object, int32 message) override;

  bool hasDependents(const void* key) const;
  // True when a dependent was notified.
  bool changedForKey(FUnknown* key, int32 message);
  // Delivers every queued change.
  void flushDeferred();

  FPlugDependencies(const FPlugDependencies&) = delete;
  FPlugDependencies& operator=(const FPlugDependencies&) = delete;

private:
  FPlugDependencies();
  ~FPlugDependencies();

  mutable FLock lock_{"FLock"};
  CmTOrderedArray<FPlugDependency>* buckets_[kBucketCount] = {};
  CmTLinkedList<FPlugDeferedChange> deferred_;
};
