// What components see of the component registry: classes by category and index, plug-in
// instances by category and name, and the listing of a module they loaded themselves.
// The registry's interface counts no references.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IModuleFactory;
class FModule;
struct ModuleClassInfo;
class FDefaults;

class IComponentFactory : public FUnknown {
public:
  virtual int32 countClasses(const char* category) = 0;
  // Null when there is no such class.
  virtual const char* getClassName(const char* category, int32 index) = 0;
  // The plug-in instance of a module class (one reference for the caller); null for any
  // other class.
  virtual FUnknown* createInstance(const char* category, const char* name) = 0;
  virtual tresult releaseInstance(FUnknown* object) = 0;
  // Lists the classes of an already loaded module; kInvalidArgument for a factory of no
  // known module.
  virtual tresult registerFactory(IModuleFactory* factory) = 0;

protected:
  ~IComponentFactory() = default;
};

extern const FUID IID_IComponentFactory;

// Told of every module class the registry restores from the defaults or registers afresh.
class IPluginInitHook {
public:
  virtual void classRestored(FModule* module, const ModuleClassInfo* info, int32 index,
                             FDefaults* group) = 0;
  virtual void classRegistered(FModule* module, const ModuleClassInfo* info, int32 index,
                               FDefaults* group) = 0;

protected:
  ~IPluginInitHook() = default;
};
