// What a component module offers: one exported entry, "GetPluginFactory", without
// arguments, answers the module's factory (one reference that the module object owns).
// Through it the framework reads the vendor data and the classes the module offers and
// creates their instances. Texts are NUL-terminated inside their fields. Modules include
// this header; it needs nothing of the framework but the interface root.
#pragma once
#include "FUnknown.h"

struct ModuleFactoryInfo {
  static constexpr int32 kVendorSize = 64;
  static constexpr int32 kUrlSize = 256;
  static constexpr int32 kEmailSize = 128;
  // Flag bit 0: the module's classes are not kept in the defaults; it is loaded at every start.
  static constexpr int32 kClassesDiscardable = 1;

  char vendor[kVendorSize];
  char url[kUrlSize];
  char email[kEmailSize];
  int32 flags;
};
static_assert(sizeof(ModuleFactoryInfo) == 452, "ModuleFactoryInfo is 452 bytes");

struct ModuleClassInfo {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;
  // Cardinality 1: one instance; any other value: many.
  static constexpr int32 kManyInstances = 0x7FFFFFFF;

  TUID cid;
  int32 cardinality;
  char category[kCategorySize];
  char name[kNameSize];
};
static_assert(sizeof(ModuleClassInfo) == 116, "ModuleClassInfo is 116 bytes");

class IModuleFactory : public FUnknown {
public:
  virtual tresult getFactoryInfo(ModuleFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, ModuleClassInfo* info) = 0;
  // The object of the class id as the interface id (one reference for the caller); 0 on
  // success.
  virtual tresult createInstance(const TUID cid, const TUID iid, void** object) = 0;

protected:
  ~IModuleFactory() = default;
};

// The module entry.
using GetPluginFactoryProc = IModuleFactory* (*)();
// The entries a Mac bundle exports beside it: bundleEntry takes the bundle, bundleExit
// nothing.
using BundleEntryProc = bool (*)(void* bundle);
using BundleExitProc = bool (*)();

constexpr const char* kModuleEntryName = "GetPluginFactory";
