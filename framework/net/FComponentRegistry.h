// The component registry: the program's catalogue of creatable classes, each described by
// a category (a free text such as "Compression Engine"), a name, a class id, a cardinality
// and a way to create an instance. Classes come from code (registerClass) and from the
// modules of the "Components" folder and the shared components folders, which the registry
// lists from the module's factory and remembers in the defaults, so that an unchanged module
// need not be loaded at the next start. It also keeps view factories per object class,
// wrappers that turn plug-in interfaces into framework objects, start-up hooks for module
// classes, and an "active" flag per class stored in the defaults. One static registry
// (FComponentRegistry::get()), the component source of the layers below. Main thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "FComponentSource.h"
#include "FModuleManager.h"
#include "FString.h"
#include "FUID.h"
#include "IComponentFactory.h"

class FArchive;
class FModule;
class FNPath;
class UMenu;
class UStringListValue;
class UView;

using FComponentFactory = CmObject* (*)(void* argument);

class FComponentDescription : public CmObject {
public:
  static constexpr int32 kSingle = 1;
  static constexpr int32 kMany = 0x7FFFFFFF;

  FComponentDescription() = default;
  FComponentDescription(const char* category, const char* name, int32 cardinality,
                        FComponentFactory factory, const FUID* classId);
  FComponentDescription(const FComponentDescription& other);
  ~FComponentDescription() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  // Category, then name (case mode 0).
  int32 compare(const CmObject* other) const override;

  virtual const FString& getName() const { return name_; }
  virtual const FString& getCategory() const { return category_; }
  virtual const FUID& getClassId() const { return classId_; }
  virtual int32 getCardinality() const { return cardinality_; }
  // "Marnovask Audio Works", and the maker's web and mail addresses (translated).
  virtual const char* getVendor() const;
  virtual const char* getUrl() const;
  virtual const char* getEmail() const;
  // The application's executable, and its path in the application folder.
  virtual void getFileName(FString& name) const;
  virtual const FPath* getFilePath() const;
  // The factory's object for the argument; when there is one the class becomes active.
  virtual CmObject* createInstance(void* argument);

  bool isActive() const { return active_ != 0; }
  void setActive(bool on) { active_ = on ? 1 : 0; }

protected:
  FString name_;
  FString category_;
  FUID classId_;
  int32 cardinality_ = kSingle;
  FComponentFactory factory_ = nullptr;
  uint8 active_ = 1;
};

using FViewFactory = UView* (*)(CmObject* object, void* argument);

class FViewComponent : public CmObject {
public:
  FViewComponent() = default;
  FViewComponent(const char* objectClass, const char* viewKind, const char* displayName,
                 FViewFactory factory);
  FViewComponent(const FViewComponent& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  const FString& getDisplayName() const { return displayName_; }
  const FString& getObjectClass() const { return objectClass_; }
  const FString& getViewKind() const { return viewKind_; }
  FViewFactory getFactory() const { return factory_; }

private:
  FString displayName_;
  FString objectClass_;
  FString viewKind_;
  FViewFactory factory_ = nullptr;
};

class FPluginWrapper;
using FWrapFunction = CmObject* (*)(CmObject* delegating, const char* className);

class FComponentRegistry : public FModuleManager,
                           public IComponentFactory,
                           public FComponentSource {
public:
  // The defaults group of a category's active flags.
  static constexpr const char* kActiveGroupFormat = "Components\\Category %s\\Available";
  static constexpr const char* kSharedFolderKey = "Shared Folder";

  // The program's registry is get(); another one (a test's) is the component source while
  // it lives.
  FComponentRegistry();
  ~FComponentRegistry() override;
  static FComponentRegistry& get();

  // FModuleManager.
  FModuleBase* createModule(const FPath* path) override;
  bool restoreModule(FDefaults* group, FModuleBase* module) override;
  bool registerModule(FDefaults* group, FModuleBase* module) override;

  // IComponentFactory (counts no references).
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  int32 countClasses(const char* category) override;
  const char* getClassName(const char* category, int32 index) override;
  FUnknown* createInstance(const char* category, const char* name) override;
  tresult releaseInstance(FUnknown* object) override;
  tresult registerFactory(IModuleFactory* factory) override;
  IComponentFactory* getInterface() { return this; }

  // FComponentSource (the layers below the registry).
  int32 countByName(const char* category) override { return countClasses(category); }
  CmObject* createInstance(CmObject* owner, const char* category, int32 index) override;
  CmObject* createObject(CmObject* owner, const FUID& classId) override;
  FUnknown* createPluginComponent(const FUID& classId) override;

  // Registration.
  bool registerClass(const char* category, const char* name, int32 cardinality,
                     FComponentFactory factory, const FUID* classId);
  // Reads the class's active flag, then inserts it in sorted place (after equal ones);
  // takes over the reference.
  bool addDescription(FComponentDescription* description);
  bool registerViewComponent(const char* objectClass, const char* viewKind, const char* displayName,
                             FViewFactory factory);
  static bool registerWrapperByName(const char* category, FWrapFunction wrap);
  static bool registerWrapperById(const FUID& interfaceId, FWrapFunction wrap);
  // Wraps an object that came from no description: the first wrapper by id that the
  // object answers; null when none applies.
  static CmObject* wrapUnknown(FUnknown* object);
  static void addInitHook(IPluginInitHook* hook);
  static void removeInitHook(IPluginInitHook* hook);
  void saveActiveFlags(const char* category);
  // Scans the shared components folders; the number of modules added.
  int32 scanSharedComponents();

  // Lookup.
  FComponentDescription* getClass(const char* category, int32 index);
  FComponentDescription* findClass(const char* category, const char* name);
  FComponentDescription* findClassById(const FUID& classId);
  FComponentDescription* findClassForObject(CmObject* object, const char* category);
  const char* getClassNameById(const FUID& classId);
  int32 getCardinality(const char* category, int32 index);

  // Creation (null when the class is not found or its creator gives nothing).
  CmObject* createInstance(void* argument, const char* category, const char* name);
  CmObject* createFromArchive(FArchive* archive, const char* category, int32 index);
  CmObject* createForObject(CmObject* object, const char* category);
  CmObject* createTyped(const char* className, void* argument, const char* category, int32 index);
  CmObject* createTypedByName(const char* className, void* argument, const char* category,
                              const char* name);
  CmObject* createTypedById(const char* className, void* argument, const FUID& classId);

  // Menus and lists of a category (null when it has no class).
  UMenu* makeClassMenu(const char* category, CmObject* target);
  UStringListValue* makeClassNameList(const char* category);

  // View components.
  UView* createView(CmObject* object, void* argument, const char* viewKind, int32 index);
  int32 countViews(CmObject* object, const char* viewKind);
  const char* getViewName(CmObject* object, const char* viewKind, int32 index);

  // Every description (for the services and tests).
  const CmLinkedList& getDescriptions() const { return descriptions_; }
  // The wrappers in registration order.
  static CmLinkedList& wrappers();
  // Whether a module's path failed to register in this process.
  static bool hasFailed(const FPath* path);
  // Forgets the failed modules (tests).
  static void forgetFailures();

  // The module file type registered by the "FComponentRegistry" pre-initializer.
  static bool registerModuleFileType();

protected:
  void collectSharedFolders(CmContainer& folders) const override;

private:
  // The shared folders this platform scans (platform bodies).
  void collectPlatformSharedFolders(CmContainer& folders) const;
  void readActiveFlag(FComponentDescription* description);
  static void progress(const char* text);
  static void markFailed(const FPath* path);

  CmLinkedList descriptions_;
  CmLinkedList viewComponents_;
  FComponentSource* previousSource_ = nullptr;
};
