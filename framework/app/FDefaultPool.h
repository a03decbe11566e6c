// The defaults store: every persistent setting of the application between runs, as named
// groups (FDefaults) of named integers, floats, strings and objects. One pool per process
// (FDefaultPool::get()). It is read once at start-up from "Defaults.xml" in the per-user
// data folder and written back when the application ends.
//
// Saving never loses the settings: the new file is written beside the old one under a
// temporary name and renamed over it only when it is complete; the previous file is kept
// as "Defaults_old.xml". Loading falls back to that copy when the main file is missing
// or unreadable, and then the unreadable file is not kept as the new "_old" copy. A failed
// save is reported (false). User-interface thread only.
#pragma once
#include "FAttributes.h"
#include "FString.h"
#include "IDefaultPool.h"
#include <string>
#include <vector>
#include <new>

class FDefaults : public CmObject {
public:
  FDefaults() = default;
  FDefaults(const char* name, int32 version);
  FDefaults(const FDefaults& other);
  FDefaults& operator=(const FDefaults&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) FDefaults(*this); }

  const FString& getName() const { return name_; }
  int32 getVersion() const { return version_; }

  bool setInt(const char* name, int32 value) { return values_.setInt(name, value); }
  bool setInt64(const char* name, int64 value) { return values_.setInt(name, value); }
  bool setIntIfAbsent(const char* name, int32 value);
  bool setInt64IfAbsent(const char* name, int64 value);
  int32 getInt(const char* name) const;
  bool getInt(const char* name, int32& out) const { return values_.getInt(name, out); }
  int64 getInt64(const char* name) const { return values_.getInt64Value(name); }
  bool getInt64(const char* name, int64& out) const { return values_.getInt64(name, out); }
  bool setFloat(const char* name, double value) { return values_.setDouble(name, value); }
  bool setFloatIfAbsent(const char* name, double value);
  double getFloat(const char* name) const;
  bool getFloat(const char* name, double& out) const { return values_.getDouble(name, out); }
  bool setString(const char* name, const char* text) { return values_.setString(name, text); }
  bool setStringIfAbsent(const char* name, const char* text);
  const char* getString(const char* name) const;
  // Takes over the caller's reference; null removes the value.
  bool setObject(const char* name, CmObject* object);
  // Without a reference for the caller; null when absent or of another class.
  CmObject* getObject(const char* name, const char* className) const;
  bool remove(const char* name) { return values_.remove(name); }
  // An outside interface: an uncounted pointer that is never saved (null removes it).
  bool setInterface(const char* name, FUnknown* unknown);
  // The stored object or interface, without a reference; null for other kinds.
  FUnknown* getUnknown(const char* name) const;
  bool isEmpty() const { return values_.countEntries() == 0; }

  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

private:
  FString name_;
  int32 version_ = 0;
  FAttributes values_;
};

class FDefaultPool : public CmObject {
public:
  static FDefaultPool& get();
  CM_DECLARE_CLASS
  // The pool lives for the whole process: counting answers 1 and never deletes it.
  int32 addReference() override { return 1; }
  int32 dropReference() override { return 1; }
  // Answers both store ids with the IDefaultPool2 table.
  tresult queryInterface(const TUID iid, void** obj) override;
  IDefaultPool2* getInterface() { return &interface_; }

  // The group of that name and version. A group of the name under another version is
  // discarded (a caller that changes its version drops the old values). Null for an empty
  // name or a closed pool, and when the group is missing and create is false.
  FDefaults* findDefaults(const char* name, int32 version, bool create);
  void removeDefaults(const char* name, int32 version);
  bool setObject(const char* group, const char* name, CmObject* object, int32 version);
  CmObject* getObject(const char* group, const char* name, const char* className, int32 version);
  bool setInt(const char* group, const char* name, int32 value);
  bool getInt(const char* group, const char* name, int32& out);
  bool setInt64(const char* group, const char* name, int64 value);
  bool getInt64(const char* group, const char* name, int64& out);
  bool setFloat(const char* group, const char* name, double value);
  bool getFloat(const char* group, const char* name, double& out);

  // The folder of the file (native text); empty: the per-user data folder.
  void setFolder(const char* nativeFolder) { folder_ = nativeFolder ? nativeFolder : ""; }
  // Reads the file (the "_old" copy when the main one cannot be read, then the one in the
  // program's folder). False when none could be read; the pool is then empty.
  bool load();
  // An object that saves its whole state with the store: at each save it stores itself
  // under its class name in "AutoSavers", and finishLoad hands it the state read from
  // the file. The list holds a reference until close; an object is listed once.
  void addAutoSaver(CmObject* object);
  int32 countAutoSavers() const { return static_cast<int32>(autoSavers_.size()); }
  // Hands the stored states to the auto-savers, runs the load hooks and marks the pool
  // loaded.
  bool finishLoad();
  // Writes the file (after the save hooks when asked). False when the pool was never
  // loaded, or when the file could not be written (the previous file is then untouched).
  bool save(bool runHooks);
  // Removes every group and every auto-saver; afterwards every lookup fails.
  void close();
  // Back to a new, open, unloaded and empty pool (the hooks stay).
  void reset();
  bool isLoaded() const { return loaded_; }
  bool loadedFromOldCopy() const { return fromOld_; }

  // Imports the groups an older form of the store kept in the registry (current user) under
  // "Software\<company>\<application>\Defaults" (set 0) or "...\Defaults(<set>)", when
  // that key's default value names the set. finishLoad then also hands the auto-savers
  // their states from the set's "AutoSavers" key. True when a set was imported.
  bool importRegistry(int32 set);
  int32 getRegistrySet() const { return registrySet_; }

  using Hook = void (*)();
  static void addLoadHook(Hook hook);
  static void addSaveHook(Hook hook);

  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  // The file names in the folder.
  FString getPath(const char* suffix) const;

private:
  bool readFile(const FString& path);
  void clearGroups();
  void clearAutoSavers();
  void importRegistryKey(const std::string& base, const std::string& groupName, int32 depth);
  void loadAutoSaversFromRegistry();

  class Interface final : public IDefaultPool2 {
  public:
    explicit Interface(FDefaultPool& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    bool setInt(const char* group, const char* name, int32 value) override;
    bool getInt(const char* group, const char* name, int32* out) override;
    bool setFloat(const char* group, const char* name, double value) override;
    bool getFloat(const char* group, const char* name, double* out) override;
    bool setString(const char* group, const char* name, const char* text) override;
    const char* getString(const char* group, const char* name) override;
    bool setObject(const char* group, const char* name, FUnknown* object) override;
    FUnknown* getObject(const char* group, const char* name) override;

  private:
    FDefaultPool& owner_;
  };
  Interface interface_{*this};

  std::vector<FDefaults*> groups_; // sorted by name without regard to case
  std::vector<CmObject*> autoSavers_;
  FAttributes* pendingAutoSaverState_ = nullptr; // read from the file until finishLoad
  int32 registrySet_ = -1;                       // the imported registry set, or -1
  FString folder_;
  bool loaded_ = false;
  bool closed_ = false;
  bool fromOld_ = false;
  bool mainUnreadable_ = false;
};
