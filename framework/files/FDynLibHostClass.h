// The dynamic-library service offered to components as the host class of the
// IDynamicLibrary id: holds at most one library for its whole life and unloads it when it
// ends. Keeps CmObject's class name and is not registered in the class registry.
#pragma once
#include "CmObject.h"
#include "IDynamicLibrary.h"

class FDynLib;

class FDynLibHostClass : public CmObject, public IDynamicLibrary {
public:
  FDynLibHostClass() = default;
  ~FDynLibHostClass() override;
  FDynLibHostClass(const FDynLibHostClass&) = delete;
  FDynLibHostClass& operator=(const FDynLibHostClass&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return CmObject::addReference(); }
  int32 release() override { return CmObject::dropReference(); }

  tresult load(IPath* path) override;
  bool isLoaded() override;
  void* getSymbol(const char* name) override;

  // The host-class factory: a new object without a library, as its IDynamicLibrary.
  static FUnknown* create();

private:
  FDynLib* library_ = nullptr;
};
