/*
 * Writes registry texts while keeping the former text in a neighbouring backup value, and puts
 * that text back on request. Both write and restore find the backup through makeBackupPath, so the
 * same name and path must be used for the two calls. The registry itself holds the kept text, so
 * another object with the same name can do the restoring.
 */
#include "FRegistryBackup.h"
#include "FClass.h"
#include "FNPath.h"
#include "FRegistry.h"
#include <new>

namespace {
CmObject* newBackup() { return new (std::nothrow) FRegistryBackup(); }

bool sameText(const FString& a, const char* b) { return a.compare(b, 0) == 0; }
} // namespace

CM_DEFINE_CLASS(FRegistryBackup, CmObject, newBackup, 0)

FRegistryBackup::FRegistryBackup(const char* name) : name_(name ? name : "") {
  if (name_.isEmpty()) {
    name_ = FNPath::getApplicationName();
    name_ += ".bak";
  }
}

FRegistryBackup::FRegistryBackup(const FRegistryBackup& other)
    : CmObject(other), name_(other.name_) {}

CmObject* FRegistryBackup::clone() const { return new (std::nothrow) FRegistryBackup(*this); }

FPath* FRegistryBackup::makeBackupPath(const FPath& path) const {
  if (path.isFolder()) return new (std::nothrow) FPath(name_.text(), path, FPath::kFile);
  FPath* backup = static_cast<FPath*>(path.clone());
  if (!backup) return nullptr;
  // With the name "App.bak", the value "Width" gets the backup "App.bak.Width" in the same key.
  FString name(name_);
  name += ".";
  name += path.name();
  backup->setName(name.text());
  return backup;
}

bool FRegistryBackup::write(int32 root, const FPath& path, const char* text) {
  FPath* backup = makeBackupPath(path);
  if (!backup) return false;
  FString current;
  const bool hadValue = gRegistry.readString(root, path, current);
  bool result = true;
  // An unchanged text skips both writes; otherwise the backup would be overwritten with the new
  // text and the older one lost.
  if (!hadValue || !sameText(current, text ? text : "")) {
    // Only one step is kept: after changes from "a" to "b" to "c" the backup holds "b".
    gRegistry.writeString(root, *backup, hadValue ? current.text() : kNoValue);
    result = gRegistry.writeString(root, path, text);
  }
  backup->release();
  return result;
}

bool FRegistryBackup::restore(int32 root, const FPath& path) {
  FPath* backup = makeBackupPath(path);
  if (!backup) return false;
  FString kept;
  bool result = false;
  // Without a backup there is nothing to undo, and the result stays false.
  if (gRegistry.readString(root, *backup, kept)) {
    if (!sameText(kept, kNoValue)) {
      result = gRegistry.writeString(root, path, kept.text());
      // The backup goes only after the text was written back, so a failed restore can be tried
      // again.
      if (result) gRegistry.deleteValue(root, *backup);
    } else {
      gRegistry.deleteValue(root, path);
      gRegistry.deleteValue(root, *backup);
      result = true;
    }
  }
  backup->release();
  return result;
}
