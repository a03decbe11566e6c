// The framework's root class. Every object is reference counted: its creator holds the
// first reference (count 1, also for copies), whoever keeps a pointer adds a reference and
// releases it later, and the last release deletes it. Objects are never deleted directly.
// Type tests go by class name (no compiler type information); the count may be changed
// from any thread, everything else belongs to the thread that uses the object.
#pragma once
#include "CmTypes.h"
#include "FUnknown.h"
#include <atomic>

class FClass;
class FArchive;
class FAttributes;
class FMessage;
class CmObject;

// The change-notification manager, when one exists, serves the dependency slots of every
// object through this interface; without one they do nothing (or call onChanged at once).
class CmDependencyManager {
public:
  virtual void addDependent(CmObject* object, CmObject* dependent) = 0;
  virtual void removeDependent(CmObject* object, CmObject* dependent) = 0;
  virtual void changed(CmObject* object, int32 message) = 0;
  virtual void deferChanged(CmObject* object, int32 message) = 0;

protected:
  ~CmDependencyManager() = default;
};
extern CmDependencyManager* gCmDependencyManager;

class CmObject : public FUnknown {
public:
  CmObject() = default;
  CmObject(const CmObject&) {}
  CmObject& operator=(const CmObject&) { return *this; }

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  virtual FClass* getClass() const;
  virtual bool isA(const char* className) const;
  virtual const char* getClassName() const;
  virtual bool isTypeOf(const char* className) const;
  virtual CmObject* clone() const;
  virtual ~CmObject() = default;
  virtual bool isEqual(const CmObject* other) const;
  virtual int32 compare(const CmObject* other) const;
  virtual int32 hash(int32 tableSize) const;
  virtual int32 addReference();
  virtual int32 dropReference();
  virtual void addDependent(CmObject* dependent);
  virtual void removeDependent(CmObject* dependent);
  virtual void changed(int32 message);
  virtual void deferChanged(int32 message);
  virtual void onChanged() {}
  virtual void update(CmObject* changedObject, int32 message);
  virtual bool readFrom(FArchive& archive);
  virtual bool writeTo(FArchive& archive) const;
  virtual bool storeAttributes(FAttributes& attributes) const;
  virtual bool loadAttributes(FAttributes& attributes);
  virtual int32 handleMessage(FMessage& message);

  int32 getRefCount() const { return refCount_; }

  static FClass classRecord;

private:
  // Changed only through AtomicIncrement and AtomicDecrement.
  volatile int32 refCount_ = 1;
};

// Both give the object without adding a reference, or null when it is not of the class.
CmObject* CmObjectCast(const char* className, CmObject* object);
CmObject* CmObjectFromUnknown(FUnknown* unknown, const char* className);

// True when two class names are equal byte for byte (a null name equals nothing).
bool CmSameClassName(const char* a, const char* b);

// Declares the class-name operations every framework class overrides together; clone and
// the destructor are declared by the class itself.
#define CM_DECLARE_CLASS                               \
public:                                                \
  FClass* getClass() const override;                   \
  bool isA(const char* className) const override;      \
  const char* getClassName() const override;           \
  bool isTypeOf(const char* className) const override; \
  static FClass classRecord;

// Defines them and the class record (name, parent, factory or nullptr, version).
#define CM_DEFINE_CLASS(Name, Parent, factory, version)                                     \
  FClass Name::classRecord(#Name, &Parent::classRecord, factory, sizeof(Name), version);    \
  FClass* Name::getClass() const { return &Name::classRecord; }                             \
  bool Name::isA(const char* className) const { return CmSameClassName(className, #Name); } \
  const char* Name::getClassName() const { return #Name; }                                  \
  bool Name::isTypeOf(const char* className) const {                                        \
    return CmSameClassName(className, #Name) || Parent::isTypeOf(className);                \
  }
