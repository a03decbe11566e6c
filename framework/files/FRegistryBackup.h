// Sets registry texts so that each change can be undone: before a value
// changes, the text it held is kept in a backup value of the same key ("~~~"
// when there was none), and restore puts it back. The backup of a value V is
// the value "<name>.V"; the backup of a key's default value is the value
// "<name>" inside the key. The name defaults to the application's name followed
// by ".bak". One thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class FPath;

class FRegistryBackup : public CmObject {
public:
  // The text a backup holds when no value existed before the change.
  static constexpr const char* kNoValue = "~~~";

  explicit FRegistryBackup(const char* name = nullptr);
  FRegistryBackup(const FRegistryBackup& other);
  FRegistryBackup& operator=(const FRegistryBackup&) = delete;
  ~FRegistryBackup() override = default;
  CM_DECLARE_CLASS

  CmObject* clone() const override;

  // Writes text to the value, keeping its former text in the backup; true when
  // the value holds text afterwards (also when it held it already and nothing was written).
  virtual bool write(int32 root, const FPath& path, const char* text);
  // Puts the kept text back (or deletes the value when none existed) and drops the backup.
  virtual bool restore(int32 root, const FPath& path);

  const FString& getName() const { return name_; }
  // The place of the backup value for a registry path (one reference for the caller).
  FPath* makeBackupPath(const FPath& path) const;

private:
  FString name_;
};
