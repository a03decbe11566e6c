// A run-time class record: name, persistent name, parent, instance size, version and
// factory. Records are static objects; the registering constructor adds the record to the
// class registry, which lists it until the registry ends. Records are never released.
// The class-name operations answer for the described class, not for the record itself.
#pragma once
#include "CmObject.h"

using FClassFactory = CmObject* (*)();

class FClass : public CmObject {
public:
  FClass() = default;
  // Registers the record (persistent name = name).
  FClass(const char* name, FClass* parent, FClassFactory factory, uint16 size, uint16 version);
  // Registers a second record under an alias name that creates objects of the existing
  // class; the existing class's persistent name becomes the alias.
  FClass(FClass& existing, const char* alias);
  // A key for lookups; not registered.
  explicit FClass(const char* name);

  FClass* getClass() const override { return nullptr; }
  bool isA(const char* className) const override;
  const char* getClassName() const override { return name_; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return createInstance(); }
  int32 compare(const CmObject* other) const override;

  CmObject* createInstance() const { return factory_ ? factory_() : nullptr; }
  const char* getName() const { return name_; }
  const char* getPersistentName() const { return persistentName_; }
  FClass* getParent() const { return parent_; }
  uint16 getVersion() const { return version_; }
  uint16 getSize() const { return size_; }
  FClassFactory getFactory() const { return factory_; }
  bool isRegistered() const { return registered_; }

private:
  void registerRecord();

  const char* name_ = nullptr;
  const char* persistentName_ = nullptr;
  FClass* parent_ = nullptr;
  uint16 size_ = 0;
  uint16 version_ = 0;
  FClassFactory factory_ = nullptr;
  bool registered_ = false;
};
