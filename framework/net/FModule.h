// A component module: a library on a path that can be loaded, unloaded and asked for its
// exported symbols (FModuleBase), and its factory (FModule). On Windows a module is a DLL
// loaded with LoadLibraryA; on the Mac a bundle (CFBundle) whose "bundleEntry" is called
// after loading and "bundleExit" before unloading. Loading is guarded: a library is loaded
// into the process only after a probe in a child process has loaded it, found its
// "GetPluginFactory" (and on the Mac its "bundleEntry") and called it without crashing or
// hanging (FModuleProbe). Objects made from a module hold one usage of it; releasing the
// last usage unloads the library. Main thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IModuleFactory.h"

class FPath;
class CmTime;

class FModuleBase : public CmObject {
public:
  FModuleBase() = default;
  // Keeps a clone of the path.
  explicit FModuleBase(const FPath* path);
  // A clone names the same path, unloaded and unused.
  FModuleBase(const FModuleBase& other);
  FModuleBase& operator=(const FModuleBase&) = delete;
  ~FModuleBase() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  // Equal to another module on an equal path; anything else by identity.
  bool isEqual(const CmObject* other) const override;

  virtual int32 addUsage();
  // Count - 1; at 0 or below the library is unloaded and 0 answered.
  virtual int32 releaseUsage();
  // The path's name without extension; empty without a path.
  virtual void getName(FString& name) const;
  // Loads the library (after the probe allowed it) and runs initModule; true when both
  // succeed, else the library is unloaded again.
  virtual bool load();
  // When loaded: exitModule, the library freed, the usage count 0.
  virtual void unload();
  virtual bool initModule() { return true; }
  virtual void exitModule() {}

  // An exported symbol of the loaded library; null when not loaded or missing.
  void* getProcAddress(const char* name) const;
  bool isLoaded() const;
  const FPath* getPath() const { return path_; }
  int32 getUsageCount() const { return usage_; }
  // The time of the module's file (a bundle's: its executable's) for the module cache.
  bool getModifiedTime(CmTime& time) const;

protected:
  static constexpr uint32 kExecutableLoaded = 1;

  // Platform bodies (FModule_win.cpp, FModule_mac.cpp).
  bool loadNative();
  void unloadNative();
  void* symbolNative(const char* name) const;
  // The native path of the file that holds the code (a bundle's executable).
  bool executableNative(FString& native) const;

  FPath* path_ = nullptr;
  // Windows: the HMODULE; the Mac: the CFBundleRef.
  void* handle_ = nullptr;
  int32 usage_ = 0;
  // The Mac: the bundle's resource map and whether its executable is loaded (bit 0).
  int16 resourceMap_ = -1;
  uint32 flags_ = 0;
};

class FModule : public FModuleBase {
public:
  FModule() { clearInfo(); }
  explicit FModule(const FPath* path) : FModuleBase(path) { clearInfo(); }
  FModule(const FModule& other);
  ~FModule() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // Looks up "GetPluginFactory" and keeps its answer; true when there is a factory.
  bool initModule() override;
  // Releases the factory.
  void exitModule() override;

  // The factory; when there is none and load is set, loads the module first.
  IModuleFactory* getFactory(bool load);
  void setFactoryInfo(const ModuleFactoryInfo& info) { info_ = info; }
  const ModuleFactoryInfo& getFactoryInfo() const { return info_; }

private:
  void clearInfo();

  ModuleFactoryInfo info_;
  IModuleFactory* factory_ = nullptr;
};
