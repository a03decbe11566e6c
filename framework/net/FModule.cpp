/*
 * Keeps a library loaded while it is in use: load asks the probe, brings the library in and calls
 * initModule, and the release of the last usage calls unload. FModuleBase holds the path, the
 * native handle and the count, while FModule hooks into both steps to hold the factory between
 * them. Loading takes no usage, so callers pair addUsage and releaseUsage themselves.
 */
#include "FModule.h"
#include "CmTime.h"
#include "FClass.h"
#include "FModuleProbe.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <cstring>
#include <new>

namespace {
CmObject* newModuleBase() { return new (std::nothrow) FModuleBase; }
CmObject* newModule() { return new (std::nothrow) FModule; }

FPath* clonePath(const FPath* path) { return path ? static_cast<FPath*>(path->clone()) : nullptr; }
} // namespace

CM_DEFINE_CLASS(FModuleBase, CmObject, newModuleBase, 0)
CM_DEFINE_CLASS(FModule, FModuleBase, newModule, 0)

FModuleBase::FModuleBase(const FPath* path) : path_(clonePath(path)) {}

FModuleBase::FModuleBase(const FModuleBase& other)
    : CmObject(other), path_(clonePath(other.path_)) {}

FModuleBase::~FModuleBase() {
  unload();
  if (path_) path_->dropReference();
}

CmObject* FModuleBase::clone() const { return new (std::nothrow) FModuleBase(*this); }

bool FModuleBase::isEqual(const CmObject* other) const {
  if (other && other != this && other->isTypeOf("FModuleBase")) {
    const FPath* otherPath = static_cast<const FModuleBase*>(other)->path_;
    return path_ && otherPath && path_->isEqual(otherPath);
  }
  return other == this;
}

int32 FModuleBase::addUsage() { return ++usage_; }

// From a count of 2 the first call answers 1 and the second unloads; an extra call reaches -1,
// which unloads too and leaves the count at 0.
int32 FModuleBase::releaseUsage() {
  if (--usage_ > 0) return usage_;
  unload();
  return 0;
}

void FModuleBase::getName(FString& name) const {
  name = "";
  if (path_) path_->getNameWithoutExtension(name);
}

bool FModuleBase::load() {
  if (isLoaded()) return true;
  if (!path_ || !path_->isTypeOf("FNPath")) return false;
  CmTime modified;
  if (!getModifiedTime(modified)) modified.setValue(0);
  const FString native = static_cast<const FNPath*>(path_)->getNativePath();
  if (!FModuleProbe::isLoadable(native.text(), modified.getValue())) return false;
  if (loadNative() && initModule()) return true;
  // Also zeroes the usage count, so usages taken before a failed load do not survive it.
  unload();
  return false;
}

void FModuleBase::unload() {
  if (handle_) unloadNative();
  usage_ = 0;
}

void* FModuleBase::getProcAddress(const char* name) const {
  return isLoaded() && name ? symbolNative(name) : nullptr;
}

// A handle can exist before its executable is loaded, which is why unload tests the handle alone.
bool FModuleBase::isLoaded() const { return handle_ && (flags_ & kExecutableLoaded); }

bool FModuleBase::getModifiedTime(CmTime& time) const {
  FString executable;
  if (!path_ || !path_->isTypeOf("FNPath") || !executableNative(executable)) return false;
  FNPath file(executable.text(), FPath::kFile);
  CmTime created;
  return FNFileSystem::global().getFileTimes(&file, time, created);
}

// The factory is not copied: the clone has no library loaded.
FModule::FModule(const FModule& other) : FModuleBase(other), info_(other.info_) {}

FModule::~FModule() {
  // The exit hook must run while this object is still an FModule.
  unload();
}

CmObject* FModule::clone() const { return new (std::nothrow) FModule(*this); }

// Valid only while ModuleFactoryInfo stays plain data.
void FModule::clearInfo() { std::memset(&info_, 0, sizeof info_); }

bool FModule::initModule() {
  auto entry = reinterpret_cast<GetPluginFactoryProc>(getProcAddress(kModuleEntryName));
  if (!entry) return false;
  factory_ = entry();
  return factory_ != nullptr;
}

void FModule::exitModule() {
  if (factory_) factory_->release();
  factory_ = nullptr;
}

// A failed load leaves the factory null, so a later call with load set tries again.
IModuleFactory* FModule::getFactory(bool load) {
  if (!factory_ && load) this->load();
  return factory_;
}
