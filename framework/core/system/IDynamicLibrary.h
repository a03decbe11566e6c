// A loaded library as components see it: load by path, ask whether loaded, look up a
// symbol. Results 0 success; a second load while a library is held fails with
// kLibraryAlreadyHeld (FDynLib.h), a library that fails to load gives 1.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IPath;

class IDynamicLibrary : public FUnknown {
public:
  virtual tresult load(IPath* path) = 0;
  virtual bool isLoaded() = 0;
  virtual void* getSymbol(const char* name) = 0;

protected:
  ~IDynamicLibrary() = default;
};

extern const FUID IID_IDynamicLibrary;
