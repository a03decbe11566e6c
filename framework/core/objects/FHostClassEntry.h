// Host classes: objects that hosted components obtain by a 16-byte class id. Static
// FHostClassInit objects queue registration functions before the entry function; the
// application's construction runs them once, in registration order (runPending), and each
// calls FHostClasses::registerHostClass. Main thread only.
#pragma once
#include "CmObject.h"
#include "FUID.h"

using FHostClassFactory = FUnknown* (*)();

class FHostClassEntry : public CmObject {
public:
  FHostClassEntry(const FUID& classId, FHostClassFactory factory)
      : classId_(classId), factory_(factory) {}
  FHostClassEntry(const FHostClassEntry& other)
      : CmObject(other), classId_(other.classId_), factory_(other.factory_) {}
  ~FHostClassEntry() override = default;

  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FHostClassEntry"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;
  bool isEqual(const CmObject* other) const override;

  const FUID& getClassId() const { return classId_; }
  FHostClassFactory getFactory() const { return factory_; }

private:
  FUID classId_;
  FHostClassFactory factory_ = nullptr;
};

class FHostClassInit {
public:
  using Function = void (*)();
  explicit FHostClassInit(Function function);

  // Runs every queued registration function once, in order, and deletes the queue.
  static void runPending();
};

class FHostClasses {
public:
  static bool registerHostClass(const FUID& classId, FHostClassFactory factory);
  // A new object from the first entry with the id, or null when there is none.
  static FUnknown* createObject(const FUID& classId);
  // Deletes the entries (at shut-down).
  static void releaseAll();
  static int32 count();
  // The entry at the index, in the order of registration (for the static tables).
  static const FHostClassEntry* at(int32 index);
};
