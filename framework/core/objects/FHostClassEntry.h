// Host classes: objects that hosted components obtain by a 16-byte class id. Static
// FHostClassInit objects queue registration functions before the entry function; the
// application's construction runs them once, in registration order (runPending), and each
// calls FHostClasses::registerHostClass. Main thread only.
#pragma once
#include "CmObject.h"
#include "FUID.h"
#include <string>

using FHostClassFactory = FUnknown* (*)();
// Makes the object that wraps the given one (a new object, count 1), or null.
using FWrapperFunction = CmObject* (*)(CmObject* object);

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

// A wrapper for the objects of one class (and of the classes below it that have none).
class FWrapperEntry : public CmObject {
public:
  FWrapperEntry(const char* className, FWrapperFunction wrap)
      : className_(className ? className : ""), wrap_(wrap) {}
  FWrapperEntry(const FWrapperEntry& other)
      : CmObject(other), className_(other.className_), wrap_(other.wrap_) {}
  ~FWrapperEntry() override = default;

  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FWrapperEntry"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  const char* getWrappedClassName() const { return className_.c_str(); }
  FWrapperFunction getWrapper() const { return wrap_; }

private:
  std::string className_;
  FWrapperFunction wrap_ = nullptr;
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
  // Appends a wrapper for the objects of the named class; false for a missing name or
  // function, or without memory.
  static bool registerWrapper(const char* className, FWrapperFunction wrap);
  // The wrapper of the nearest class of the object's class chain that has one (its own
  // class first, the first such entry in registration order), or null when none has one.
  static CmObject* createWrapper(CmObject* object);
  static int32 wrapperCount();
  // Deletes the host-class and wrapper entries (at shut-down).
  static void releaseAll();
  static int32 count();
  // The entry at the index, in the order of registration (for the static tables).
  static const FHostClassEntry* at(int32 index);
};
