/*
 * Ties a wanted registry text to its place and passes the work on to the registry or to a backup
 * object. The path is shared by reference count: both constructors that receive one add a
 * reference and the destructor gives it back.
 */
#include "FRegistryEntry.h"
#include "FClass.h"
#include "FPath.h"
#include "FRegistry.h"
#include "FRegistryBackup.h"
#include <new>

namespace {
CmObject* newRegistryEntry() { return new (std::nothrow) FRegistryEntry(); }
} // namespace

CM_DEFINE_CLASS(FRegistryEntry, CmObject, newRegistryEntry, 0)

FRegistryEntry::FRegistryEntry(int32 root, FPath* path, const char* text)
    : root_(root), path_(path), text_(text) {
  if (path_) path_->addReference();
}

FRegistryEntry::FRegistryEntry(const FRegistryEntry& other)
    : CmObject(other), root_(other.root_), path_(other.path_), text_(other.text_) {
  if (path_) path_->addReference();
}

FRegistryEntry::~FRegistryEntry() {
  if (path_) path_->release();
}

// The clone shares the path object with this entry, so a change to that path shows in both.
CmObject* FRegistryEntry::clone() const { return new (std::nothrow) FRegistryEntry(*this); }

bool FRegistryEntry::apply(FRegistryBackup* backup) {
  if (!path_) return false;
  if (backup) return backup->write(root_, *path_, text_.text());
  return gRegistry.writeString(root_, *path_, text_.text());
}

bool FRegistryEntry::restore(FRegistryBackup* backup) {
  // Only a backup knows the former text, so unlike apply this cannot work without one.
  if (!backup || !path_) return false;
  return backup->restore(root_, *path_);
}

bool FRegistryEntry::isApplied() {
  if (!path_) return false;
  FString current;
  // A missing value is not applied even when the wanted text is empty.
  return gRegistry.readString(root_, *path_, current) && current.compare(text_, 0) == 0;
}
