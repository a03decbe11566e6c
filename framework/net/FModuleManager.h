// Finds component modules in folder trees, keeps the list of known modules and one
// defaults group per module, so that a module unchanged since the last run need not be
// loaded to learn what it offers. The component registry is the one manager of the program.
//
// Module folders: the user's setting "Module Folder" in the defaults group
// "Component Folders" (owner 1), else the folder named after the manager inside the
// application's folder. Only modules inside the manager's folders (that one, and the
// shared folders of a subclass) are taken: addModule and scanFolder refuse others.
// Main thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"

class CmObject;
class CmContainer;
class FDefaults;
class FFileType;
class FModuleBase;
class FNPath;
class FPath;
class UMenu;
class UStringListValue;

class FModuleManager {
public:
  // The defaults owner value of every lookup.
  static constexpr int32 kOwner = 1;
  static constexpr const char* kFolderGroup = "Component Folders";
  static constexpr const char* kModuleFolderKey = "Module Folder";

  explicit FModuleManager(const char* name);
  FModuleManager(const FModuleManager&) = delete;
  FModuleManager& operator=(const FModuleManager&) = delete;
  virtual ~FModuleManager();

  // "Module": Mac type "shlb", extension "dll" (DOS and Unix).
  virtual const FFileType& getFileType();
  // A package (a bundle folder), or a file of the module type.
  virtual bool isModulePath(const FPath* path);
  virtual FModuleBase* createModule(const FPath* path) {
    (void)path;
    return nullptr;
  }
  virtual bool restoreModule(FDefaults* group, FModuleBase* module);
  virtual bool registerModule(FDefaults* group, FModuleBase* module);

  // Scans the module folder once per process; the number of modules found (0 when done
  // before).
  int32 scan();
  int32 rescan();
  // Scans one folder tree (inside the manager's folders); the number of modules added.
  int32 scanFolder(const FPath* folder);
  // Makes, restores or registers one module; false when it was known, failed, or lies
  // outside the manager's folders.
  bool addModule(const FPath* path);

  int32 count() const { return modules_.count(); }
  FModuleBase* getModule(int32 index) const;
  // Removed from the list, with one reference for the caller; null for a bad index.
  FModuleBase* detachModule(int32 index);
  int32 indexOf(const char* name) const;
  FModuleBase* findModule(const char* name) const;
  // A new list of every module's name, after the first entry and "~-~" when one is given.
  UStringListValue* makeNameList(const char* firstEntry) const;
  // A new menu with one command per module (its index), sent to the target.
  UMenu* makeMenu(CmObject* target) const;
  void getGroupName(const FModuleBase* module, FString& name) const;

  const FString& getName() const { return name_; }
  bool isScanned() const { return scanned_; }
  // The module folder (a new path, one reference for the caller; null when unknown).
  FNPath* getModuleFolder() const;
  // Whether the path lies inside one of the manager's folders.
  bool isInsideModuleFolders(const FPath* path) const;

protected:
  // The folders modules may come from, beside the module folder (FNPath elements).
  virtual void collectSharedFolders(CmContainer& folders) const { (void)folders; }
  CmLinkedList& modules() { return modules_; }

private:
  // Scans a folder tree without checking where it lies.
  int32 walkFolder(const FPath* folder);
  // Restores or registers a module made for a path; true when it was added.
  bool takeModule(FModuleBase* module);
  bool restoreFromCache(FModuleBase* module);
  bool registerFresh(FModuleBase* module);
  FDefaults* findGroup(const FModuleBase* module) const;

  CmLinkedList modules_;
  FString name_;
  bool scanned_ = false;
};
