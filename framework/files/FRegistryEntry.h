// One registry text that the program wants set: a root, a path and the text.
// apply writes it (through a backup when one is given, so that restore can undo
// it). The entry holds one reference to its path. One thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class FPath;
class FRegistryBackup;

class FRegistryEntry : public CmObject {
public:
  FRegistryEntry() = default;
  // Takes a reference of its own to path (which may be null).
  FRegistryEntry(int32 root, FPath* path, const char* text);
  FRegistryEntry(const FRegistryEntry& other);
  FRegistryEntry& operator=(const FRegistryEntry&) = delete;
  ~FRegistryEntry() override;
  CM_DECLARE_CLASS

  CmObject* clone() const override;

  virtual bool apply(FRegistryBackup* backup);
  virtual bool restore(FRegistryBackup* backup);
  // True when the value reads as text equal to the entry's text.
  virtual bool isApplied();

  int32 getRoot() const { return root_; }
  FPath* getPath() const { return path_; }
  const FString& getText() const { return text_; }

private:
  int32 root_ = 0;
  FPath* path_ = nullptr;
  FString text_;
};
