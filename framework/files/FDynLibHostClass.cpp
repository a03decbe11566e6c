/*
 * Serves the IDynamicLibrary id: the static object at the end registers create(), which answers
 * with an object that holds no library yet. load() fills it once, and isLoaded() and getSymbol()
 * answer from what it loaded.
 */
#include "FDynLibHostClass.h"
#include "FDynLib.h"
#include "FHostClassEntry.h"
#include "IPath.h"
#include <cstring>
#include <new>

const FUID IID_IDynamicLibrary(0x77A13DE6, 0x5D2A4653, 0x9C0E58C1, 0xE1102A6A);

FDynLibHostClass::~FDynLibHostClass() {
  if (library_) {
    library_->unload();
    delete library_;
  }
}

tresult FDynLibHostClass::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IDynamicLibrary.equals(iid)) {
    addReference();
    *obj = static_cast<IDynamicLibrary*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult FDynLibHostClass::load(IPath* path) {
  if (library_) return kLibraryAlreadyHeld;
  if (!path) return kResultFalse;
  char text[1024];
  std::memset(text, 0, sizeof(text));
  if (path->getFullPath(text) != kResultOk) return kResultFalse;
  text[sizeof(text) - 1] = 0;
  FDynLib* library = new (std::nothrow) FDynLib;
  if (!library) return kResultFalse;
  if (!library->load(text, false)) {
    delete library;
    return kResultFalse;
  }
  // Kept only after it has loaded, so a failed load leaves the object empty and load() may be
  // tried again.
  library_ = library;
  return kResultOk;
}

bool FDynLibHostClass::isLoaded() { return library_ && library_->isLoaded(); }

void* FDynLibHostClass::getSymbol(const char* name) {
  return library_ && library_->isLoaded() ? library_->getSymbol(name) : nullptr;
}

FUnknown* FDynLibHostClass::create() {
  FDynLibHostClass* object = new (std::nothrow) FDynLibHostClass;
  // With two bases the address depends on the base, so the object is handed out as its
  // IDynamicLibrary part, as queryInterface() does.
  return object ? static_cast<IDynamicLibrary*>(object) : nullptr;
}

namespace {
void registerDynamicLibrary() {
  FHostClasses::registerHostClass(IID_IDynamicLibrary, FDynLibHostClass::create);
}
FHostClassInit gDynamicLibraryHostClass(registerDynamicLibrary);
} // namespace
