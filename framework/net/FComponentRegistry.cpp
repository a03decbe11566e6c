/*
 * Keeps the program's list of creatable classes and makes their objects. Classes come from plain
 * registration calls or from plug-in modules; a module's classes are either rebuilt from values
 * stored in the defaults or read from its factory, which also writes those values for the next
 * time. These routes meet in addDescription, which keeps one list sorted by category and name; the
 * lookups by index, name, id or object search that list, and the creating methods call the
 * description they find. View components, wrappers, init hooks and the paths of failed modules are
 * kept in lists of their own.
 */
#include "FComponentRegistry.h"
#include "CmTLinkedList.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FHostClassEntry.h"
#include "FModule.h"
#include "FNPath.h"
#include "FPluginComponent.h"
#include "FPreInitializer.h"
#include "UApplication.h"
#include "UController.h"
#include "UMenu.h"
#include "UStringValue.h"
#include "UTranslator.h"
#include "UView.h"
#include <cstdio>
#include <cstring>
#include <new>

const FUID IID_IComponentFactory(0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185);

namespace {
CmObject* newDescription() { return new (std::nothrow) FComponentDescription; }
CmObject* newViewComponent() { return new (std::nothrow) FViewComponent; }

// A null text counts as an empty one. Callers in this file pass mode 0 for categories and view
// kinds and mode 2 for class names.
bool sameText(const FString& a, const char* b, int32 caseMode) {
  return a.compare(b ? b : "", caseMode) == 0;
}

// A text of a module's record (or of the defaults) copied into a field of its size: at most
// size - 1 characters and the terminator, whatever the source holds.
void copyField(char* field, int32 size, const char* text) {
  // Clearing the whole field first leaves its last byte zero, because the copy stops one short of
  // the size: with size 4, "abcdef" becomes "abc" and a terminator. A null text leaves the field
  // empty.
  std::memset(field, 0, static_cast<size_t>(size));
  if (text) std::strncpy(field, text, static_cast<size_t>(size - 1));
}

// A record as a module filled it, with every text terminated inside its field.
void terminate(ModuleClassInfo& info) {
  // A text that fills its field to the end loses its last character to the terminator; a shorter
  // one is unchanged.
  info.category[ModuleClassInfo::kCategorySize - 1] = 0;
  info.name[ModuleClassInfo::kNameSize - 1] = 0;
}

void terminate(ModuleFactoryInfo& info) {
  info.vendor[ModuleFactoryInfo::kVendorSize - 1] = 0;
  info.url[ModuleFactoryInfo::kUrlSize - 1] = 0;
  info.email[ModuleFactoryInfo::kEmailSize - 1] = 0;
}

// The list is built on the first call, so it exists whichever static initialiser asks for it
// first. It holds clones of paths, which it owns.
CmLinkedList& failedModules() {
  static CmLinkedList list;
  list.setOwnership(CmContainer::kOwning);
  return list;
}

// The list holds bare pointers and takes no reference, so a hook has to be removed before it is
// destroyed: restoreModule and registerModule call every entry.
CmTLinkedList<IPluginInitHook*>& initHooks() {
  static CmTLinkedList<IPluginInitHook*> hooks;
  return hooks;
}

// Index 3 and "CID" give "Class 03 - CID"; index 100 simply grows to three digits. registerModule
// writes under these keys and restoreModule reads them back, so a changed format makes the stored
// classes unreadable.
FString keyName(int32 index, const char* word) {
  FString name;
  name.printf("Class %02i - %s", static_cast<int>(index), word);
  return name;
}

// The component registry is built during static initialisation.
struct MakeRegistry {
  // Calling get() here builds the registry even if nothing else in static initialisation asks for
  // it.
  MakeRegistry() { FComponentRegistry::get(); }
} gMakeRegistry;

bool registerModuleType() { return FComponentRegistry::registerModuleFileType(); }
FPreInitializer gRegistryPreInitializer(registerModuleType, "FComponentRegistry", 0);

FUnknown* registryInterface() { return FComponentRegistry::get().getInterface(); }
void registerRegistryHostClass() {
  // The function is handed over instead of the pointer, so the registry's interface is fetched
  // when the function is called.
  FHostClasses::registerHostClass(IID_IComponentFactory, registryInterface);
}
FHostClassInit gRegistryHostClass(registerRegistryHostClass);
} // namespace

CM_DEFINE_CLASS(FComponentDescription, CmObject, newDescription, 0)
CM_DEFINE_CLASS(FViewComponent, CmObject, newViewComponent, 0)

// --- descriptions ---

FComponentDescription::FComponentDescription(const char* category, const char* name,
                                             int32 cardinality, FComponentFactory factory,
                                             const FUID* classId)
    : name_(name ? name : ""),
      category_(category ? category : ""),
      cardinality_(cardinality),
      factory_(factory) {
  // Without an id the member keeps its default value; such a class is reached by category, name or
  // index.
  if (classId) classId_ = *classId;
}

// The active flag is copied too, so a clone of a switched-off class is also switched off.
FComponentDescription::FComponentDescription(const FComponentDescription& other)
    : CmObject(other),
      name_(other.name_),
      category_(other.category_),
      classId_(other.classId_),
      cardinality_(other.cardinality_),
      factory_(other.factory_),
      active_(other.active_) {}

CmObject* FComponentDescription::clone() const {
  return new (std::nothrow) FComponentDescription(*this);
}

// Category decides first and name only breaks ties, which is what keeps a category's classes side
// by side for getClass. The result is reduced to -1, 0 or 1. Objects of other types are left to
// the base class.
int32 FComponentDescription::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FComponentDescription")) return CmObject::compare(other);
  const auto* d = static_cast<const FComponentDescription*>(other);
  int32 c = category_.compare(d->category_, 0);
  if (c == 0) c = name_.compare(d->name_, 0);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const char* FComponentDescription::getVendor() const { return "Marnovask Audio Works"; }
const char* FComponentDescription::getUrl() const {
  return UTranslator::global().translate("http://www.marnovask.example/");
}
const char* FComponentDescription::getEmail() const {
  return UTranslator::global().translate("support@marnovask.example");
}

void FComponentDescription::getFileName(FString& name) const {
  name = UController::getApplicationName();
}

// The pointer stays valid, but the next call may change what it points to; a caller that wants to
// keep the path must copy it.
const FPath* FComponentDescription::getFilePath() const {
  // One path object, rebuilt on each call.
  static FNPath path;
  FString folder;
  // If the program folder can't be found, the path keeps what it held before, which is the default
  // path on a first call.
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) {
    FNPath file(UController::getApplicationName().text(), FNPath(folder.text(), FPath::kFolder),
                FPath::kFile);
    path.assign(file);
  }
  return &path;
}

// A successful creation also marks the class active, so a later saveActiveFlags stores it as 1. A
// null factory or a factory that returns null leaves the flag alone.
CmObject* FComponentDescription::createInstance(void* argument) {
  CmObject* object = factory_ ? factory_(argument) : nullptr;
  if (object) active_ = 1;
  return object;
}

FViewComponent::FViewComponent(const char* objectClass, const char* viewKind,
                               const char* displayName, FViewFactory factory)
    : displayName_(displayName ? displayName : ""),
      objectClass_(objectClass ? objectClass : ""),
      viewKind_(viewKind ? viewKind : ""),
      factory_(factory) {}

FViewComponent::FViewComponent(const FViewComponent& other)
    : CmObject(other),
      displayName_(other.displayName_),
      objectClass_(other.objectClass_),
      viewKind_(other.viewKind_),
      factory_(other.factory_) {}

CmObject* FViewComponent::clone() const { return new (std::nothrow) FViewComponent(*this); }

// --- the registry ---

FComponentRegistry::FComponentRegistry()
    : FModuleManager("Components"), previousSource_(FComponentSource::get()) {
  descriptions_.setOwnership(CmContainer::kOwning);
  viewComponents_.setOwnership(CmContainer::kOwning);
  // From here on the registry is the current component source; the one it replaced is remembered
  // for the destructor.
  FComponentSource::set(this);
}

FComponentRegistry::~FComponentRegistry() {
  // The earlier source is put back only while this registry is still the current one; otherwise a
  // source set later would be overwritten.
  if (FComponentSource::get() == this) FComponentSource::set(previousSource_);
  viewComponents_.removeAll();
  descriptions_.removeAll();
}

FComponentRegistry& FComponentRegistry::get() {
  static FComponentRegistry registry;
  return registry;
}

// A local static and not a member, so wrappers can be registered by other static initialisers in
// any order.
CmLinkedList& FComponentRegistry::wrappers() {
  static CmLinkedList list;
  list.setOwnership(CmContainer::kOwning);
  return list;
}

bool FComponentRegistry::registerModuleFileType() { return RegisterFileType(&get().getFileType()); }

// Does nothing while there is no application object, as may be the case during static
// initialisation.
void FComponentRegistry::progress(const char* text) {
  if (UApplication* application = UApplication::getApplication())
    application->showStartupStatus(text);
}

// The modules must be of class FModule, since restoreModule and registerModule refuse any other
// type. Null if memory runs out.
FModuleBase* FComponentRegistry::createModule(const FPath* path) {
  return new (std::nothrow) FModule(path);
}

// A folder chosen in the settings replaces the platform's folders and is not added to them. An
// empty setting counts as none.
void FComponentRegistry::collectSharedFolders(CmContainer& folders) const {
  FDefaults* settings = FDefaultPool::get().findDefaults(kFolderGroup, kOwner, false);
  const char* chosen = settings ? settings->getString(kSharedFolderKey) : nullptr;
  if (chosen && *chosen) {
    FNPath* folder = new (std::nothrow) FNPath(chosen, FPath::kFolder);
    // The container takes over the reference when it accepts the folder; if it refuses, the
    // reference has to be dropped here.
    if (folder && !folders.add(folder)) folder->release();
    return;
  }
  collectPlatformSharedFolders(folders);
}

int32 FComponentRegistry::scanSharedComponents() {
  CmLinkedList folders;
  // The list owns the paths put into it, so they go away with it on return.
  folders.setOwnership(CmContainer::kOwning);
  collectSharedFolders(folders);
  int32 added = 0;
  for (int32 i = 0; i < folders.count(); ++i)
    added += scanFolder(static_cast<const FPath*>(folders.at(i)));
  return added;
}

// Active flags.

void FComponentRegistry::readActiveFlag(FComponentDescription* description) {
  FString group;
  group.printf(kActiveGroupFormat, description->getCategory().text());
  FDefaults* flags = FDefaultPool::get().findDefaults(group.text(), kOwner, false);
  int32 value = 1;
  // The default is set again because a failed read need not have left the value untouched.
  if (!flags || !flags->getInt(description->getName().text(), value)) value = 1;
  description->setActive(value != 0);
}

// Writes the flags under the same group and keys that readActiveFlag uses when a class is added.
// Here the group is requested with true, because there may be none yet to write to.
void FComponentRegistry::saveActiveFlags(const char* category) {
  FString group;
  group.printf(kActiveGroupFormat, category ? category : "");
  FDefaults* flags = FDefaultPool::get().findDefaults(group.text(), kOwner, true);
  if (!flags) return;
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i)
    flags->setInt(d->getName().text(), d->isActive() ? 1 : 0);
}

// Registration.

bool FComponentRegistry::registerClass(const char* category, const char* name, int32 cardinality,
                                       FComponentFactory factory, const FUID* classId) {
  auto* description =
      new (std::nothrow) FComponentDescription(category, name, cardinality, factory, classId);
  // addDescription takes over the description whether it succeeds or not, so there is nothing to
  // release here.
  return description && addDescription(description);
}

// Takes over the caller's reference: the list owns the description on success, and it is released
// on failure. Null is accepted, so callers can pass the result of a nothrow new directly.
bool FComponentRegistry::addDescription(FComponentDescription* description) {
  if (!description) return false;
  readActiveFlag(description);
  // After the descriptions that sort equal to it.
  int32 index = 0;
  // Counts the entries that sort before or equal to the new one. With names A, B, B, C a new B
  // passes three entries, stops at C and goes in at index 3, so equal classes stay in the order of
  // registration.
  CmIterator* it = descriptions_.newIterator();
  if (it) {
    while (!it->done() && description->compare(it->next()) >= 0) ++index;
    delete it;
  }
  if (descriptions_.insertAt(index, description)) return true;
  description->release();
  return false;
}

bool FComponentRegistry::registerViewComponent(const char* objectClass, const char* viewKind,
                                               const char* displayName, FViewFactory factory) {
  auto* component = new (std::nothrow) FViewComponent(objectClass, viewKind, displayName, factory);
  // View components are appended unsorted, so their order of registration decides the indexes used
  // by createView and getViewName.
  if (component && viewComponents_.append(component)) return true;
  if (component) component->release();
  return false;
}

bool FComponentRegistry::registerWrapperByName(const char* category, FWrapFunction wrap) {
  // A wrapper is keyed either by category, as here, or by interface id, as in registerWrapperById;
  // the other key is null.
  auto* wrapper = new (std::nothrow) FPluginWrapper(category, nullptr, wrap);
  if (wrapper && wrappers().append(wrapper)) return true;
  if (wrapper) wrapper->release();
  return false;
}

bool FComponentRegistry::registerWrapperById(const FUID& interfaceId, FWrapFunction wrap) {
  auto* wrapper = new (std::nothrow) FPluginWrapper(nullptr, &interfaceId, wrap);
  if (wrapper && wrappers().append(wrapper)) return true;
  if (wrapper) wrapper->release();
  return false;
}

void FComponentRegistry::addInitHook(IPluginInitHook* hook) {
  if (hook) initHooks().add(hook);
}

void FComponentRegistry::removeInitHook(IPluginInitHook* hook) { initHooks().remove(hook); }

// Lookup.

FComponentDescription* FComponentRegistry::getClass(const char* category, int32 index) {
  if (index < 0) return nullptr;
  // The list is sorted: a category's classes lie together.
  int32 seen = 0;
  // Set at the first match, so the walk can stop at the next other category. With categories A, B,
  // B, C and index 2 in B, both B entries are counted, C ends the walk and the result is null.
  bool inRun = false;
  FComponentDescription* found = nullptr;
  CmIterator* it = descriptions_.newIterator();
  if (!it) return nullptr;
  while (!it->done()) {
    auto* d = static_cast<FComponentDescription*>(it->next());
    if (sameText(d->getCategory(), category, 0)) {
      inRun = true;
      if (seen++ == index) {
        found = d;
        break;
      }
    } else if (inRun) {
      break;
    }
  }
  // Both ways out of the loop come through here, so the iterator is deleted in each case.
  delete it;
  return found;
}

int32 FComponentRegistry::countClasses(const char* category) {
  // The scan comes before counting so that classes of newly found modules are included. getClass
  // and findClass don't scan; they see what is registered so far.
  scan();
  int32 count = 0;
  while (getClass(category, count)) ++count;
  return count;
}

// Walks the category through getClass, so the first match in sorted order wins when names are
// equal.
FComponentDescription* FComponentRegistry::findClass(const char* category, const char* name) {
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i)
    if (sameText(d->getName(), name, 2)) return d;
  return nullptr;
}

// Looks through the whole list whatever the category, because the sort order says nothing about
// ids.
FComponentDescription* FComponentRegistry::findClassById(const FUID& classId) {
  for (int32 i = 0; i < descriptions_.count(); ++i) {
    auto* d = static_cast<FComponentDescription*>(descriptions_.at(i));
    if (d->getClassId() == classId) return d;
  }
  return nullptr;
}

FComponentDescription* FComponentRegistry::findClassForObject(CmObject* object,
                                                              const char* category) {
  if (!object) return nullptr;
  // The narrower isA test runs over the whole category first, so a class made for the object's own
  // type wins over one that stands earlier in the list but matches only by isTypeOf.
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i)
    if (object->isA(d->getName().text())) return d;
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i)
    if (object->isTypeOf(d->getName().text())) return d;
  return nullptr;
}

// The text belongs to the description, so the pointer is good only as long as that class stays
// registered under this name. Null if there is no such class.
const char* FComponentRegistry::getClassName(const char* category, int32 index) {
  FComponentDescription* d = getClass(category, index);
  return d ? d->getName().text() : nullptr;
}

const char* FComponentRegistry::getClassNameById(const FUID& classId) {
  FComponentDescription* d = findClassById(classId);
  return d ? d->getName().text() : nullptr;
}

int32 FComponentRegistry::getCardinality(const char* category, int32 index) {
  FComponentDescription* d = getClass(category, index);
  // An unknown class also answers 1, so the result doesn't show whether the class exists.
  return d ? d->getCardinality() : 1;
}

// Creation.

CmObject* FComponentRegistry::createInstance(void* argument, const char* category,
                                             const char* name) {
  // The argument goes to the factory as it is. Null means that the class is unknown, has no
  // factory or could not be created.
  FComponentDescription* d = findClass(category, name);
  return d ? d->createInstance(argument) : nullptr;
}

CmObject* FComponentRegistry::createInstance(CmObject* owner, const char* category, int32 index) {
  FComponentDescription* d = getClass(category, index);
  // The owner reaches the factory as a void pointer made from a CmObject pointer, so the factory
  // must cast it back to exactly that type before going to a derived one.
  return d ? d->createInstance(owner) : nullptr;
}

CmObject* FComponentRegistry::createFromArchive(FArchive* archive, const char* category,
                                                int32 index) {
  FComponentDescription* d = getClass(category, index);
  // Here the factory's argument is the archive, not an owner. The void pointer doesn't show which
  // it is, so a factory must be written for the way its category is created.
  return d ? d->createInstance(archive) : nullptr;
}

CmObject* FComponentRegistry::createObject(CmObject* owner, const FUID& classId) {
  FComponentDescription* d = findClassById(classId);
  return d ? d->createInstance(owner) : nullptr;
}

FUnknown* FComponentRegistry::createPluginComponent(const FUID& classId) {
  FComponentDescription* d = findClassById(classId);
  // The type test protects the cast below: classes added by registerClass are plain descriptions
  // without a plug-in instance, and they give null.
  if (!d || !d->isTypeOf("FPluginComponent")) return nullptr;
  return static_cast<FPluginComponent*>(d)->createPluginInstance();
}

CmObject* FComponentRegistry::createForObject(CmObject* object, const char* category) {
  FComponentDescription* d = findClassForObject(object, category);
  // The object that selected the class is also the factory's argument.
  return d ? d->createInstance(object) : nullptr;
}

namespace {
// Takes over the reference: an object of the wrong class is released and null comes back, so
// callers of the createTyped methods never have to clean up a mismatch. Null passes straight
// through.
CmObject* typed(CmObject* object, const char* className) {
  if (object && !object->isTypeOf(className)) {
    object->release();
    return nullptr;
  }
  return object;
}
} // namespace

CmObject* FComponentRegistry::createTyped(const char* className, void* argument,
                                          const char* category, int32 index) {
  FComponentDescription* d = getClass(category, index);
  return typed(d ? d->createInstance(argument) : nullptr, className);
}

CmObject* FComponentRegistry::createTypedByName(const char* className, void* argument,
                                                const char* category, const char* name) {
  return typed(createInstance(argument, category, name), className);
}

CmObject* FComponentRegistry::createTypedById(const char* className, void* argument,
                                              const FUID& classId) {
  FComponentDescription* d = findClassById(classId);
  return typed(d ? d->createInstance(argument) : nullptr, className);
}

// IComponentFactory.

tresult FComponentRegistry::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IComponentFactory.equals(iid)) {
    *obj = static_cast<IComponentFactory*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// The plug-in counterpart of the CmObject creators: it returns an interface and so gives null for
// classes that are not plug-in components.
FUnknown* FComponentRegistry::createInstance(const char* category, const char* name) {
  FComponentDescription* d = findClass(category, name);
  if (!d || !d->isTypeOf("FPluginComponent")) return nullptr;
  return static_cast<FPluginComponent*>(d)->createPluginInstance();
}

tresult FComponentRegistry::releaseInstance(FUnknown* object) {
  if (!object) return kInvalidArgument;
  // Drops the reference the caller got from createInstance; the caller must not use the object
  // afterwards.
  object->release();
  return kResultOk;
}

tresult FComponentRegistry::registerFactory(IModuleFactory* factory) {
  if (!factory) return kInvalidArgument;
  FModule* owner = nullptr;
  // The factory must belong to a module this manager already holds, because each component is
  // created with its module. An unknown factory is refused.
  for (int32 i = 0; i < count() && !owner; ++i) {
    FModuleBase* module = getModule(i);
    if (module->isTypeOf("FModule") && static_cast<FModule*>(module)->getFactory(false) == factory)
      owner = static_cast<FModule*>(module);
  }
  if (!owner) return kInvalidArgument;
  const int32 classes = factory->countClasses();
  for (int32 i = 0; i < classes; ++i) {
    ModuleClassInfo info;
    // Fields the module doesn't fill in are then zero and not leftovers from the stack.
    std::memset(&info, 0, sizeof info);
    if (factory->getClassInfo(i, &info) != kResultOk) continue;
    terminate(info);
    // Ids already in the list are skipped, so registering the same factory again doesn't double
    // its classes.
    if (findClassById(FUID(&info.cid))) continue;
    addDescription(new (std::nothrow) FPluginComponent(owner, info));
  }
  return kResultOk;
}

// Menus and lists.

UMenu* FComponentRegistry::makeClassMenu(const char* category, CmObject* target) {
  // A category without classes gives null and not an empty menu; callers must expect that.
  if (!getClass(category, 0)) return nullptr;
  auto* menu = new (std::nothrow) UMenu;
  if (!menu) return nullptr;
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i) {
    // The item carries the index within the category, which shifts if classes are added while the
    // menu exists; the class id set as tag text below doesn't depend on the position.
    UMenuItem* item = menu->addCommandItem(d->getName().text(), i, target);
    if (!item) continue;
    char id[40] = {};
    d->getClassId().toString(id);
    item->setTagText(id);
  }
  return menu;
}

UStringListValue* FComponentRegistry::makeClassNameList(const char* category) {
  // Null for an empty category, as in makeClassMenu. Names are added in index order.
  if (!getClass(category, 0)) return nullptr;
  auto* list = new (std::nothrow) UStringListValue;
  if (!list) return nullptr;
  for (int32 i = 0; FComponentDescription* d = getClass(category, i); ++i)
    list->addString(d->getName().text());
  return list;
}

// View components.

UView* FComponentRegistry::createView(CmObject* object, void* argument, const char* viewKind,
                                      int32 index) {
  if (!object || index < 0) return nullptr;
  int32 counter = 0;
  for (int32 pass = 0; pass < 2; ++pass) {
    for (int32 i = 0; i < viewComponents_.count(); ++i) {
      auto* c = static_cast<FViewComponent*>(viewComponents_.at(i));
      const char* objectClass = c->getObjectClass().text();
      // Components for the object's own class are looked at in the first pass, so they take the
      // lower indexes whatever their order of registration.
      const bool classMatches =
          pass == 0 ? object->isA(objectClass) : object->isTypeOf(objectClass);
      if (!classMatches || !sameText(c->getViewKind(), viewKind, 0)) continue;
      if (counter++ == index) {
        UView* view = c->getFactory() ? c->getFactory()(object, argument) : nullptr;
        if (view || pass == 1) return view;
        break;
      }
    }
  }
  return nullptr;
}

// Uses the same test as getViewName, so every index from 0 up to this count, less one, has a name
// there.
int32 FComponentRegistry::countViews(CmObject* object, const char* viewKind) {
  if (!object) return 0;
  int32 count = 0;
  for (int32 i = 0; i < viewComponents_.count(); ++i) {
    auto* c = static_cast<FViewComponent*>(viewComponents_.at(i));
    if (object->isTypeOf(c->getObjectClass().text()) && sameText(c->getViewKind(), viewKind, 0))
      ++count;
  }
  return count;
}

const char* FComponentRegistry::getViewName(CmObject* object, const char* viewKind, int32 index) {
  if (!object) return nullptr;
  int32 seen = 0;
  for (int32 i = 0; i < viewComponents_.count(); ++i) {
    auto* c = static_cast<FViewComponent*>(viewComponents_.at(i));
    // The increment stands last in the condition, so it runs only for components that match both
    // class and kind; moved forward, it would count others and shift the indexes.
    if (object->isTypeOf(c->getObjectClass().text()) && sameText(c->getViewKind(), viewKind, 0) &&
        seen++ == index)
      return c->getDisplayName().text();
  }
  return nullptr;
}

// Modules.

bool FComponentRegistry::hasFailed(const FPath* path) {
  return path && failedModules().find(path) != nullptr;
}

void FComponentRegistry::markFailed(const FPath* path) {
  if (!path || hasFailed(path)) return;
  // A clone is kept because the caller's path may not outlive the list. If it can't be made or
  // added, the failure is simply not remembered.
  CmObject* copy = path->clone();
  if (copy && !failedModules().append(copy)) copy->release();
}

// After this, registerModule tries the failed modules again.
void FComponentRegistry::forgetFailures() { failedModules().removeAll(); }

// Rebuilds a module's classes from the values registerModule stored, without asking for its
// factory. False means that no classes were registered from the stored values.
bool FComponentRegistry::restoreModule(FDefaults* group, FModuleBase* base) {
  if (!group || !base || !base->isTypeOf("FModule")) return false;
  auto* module = static_cast<FModule*>(base);
  ModuleFactoryInfo info;
  std::memset(&info, 0, sizeof info);
  if (const char* text = group->getString("Vendor"))
    copyField(info.vendor, ModuleFactoryInfo::kVendorSize, text);
  if (const char* text = group->getString("Url"))
    copyField(info.url, ModuleFactoryInfo::kUrlSize, text);
  if (const char* text = group->getString("Email"))
    copyField(info.email, ModuleFactoryInfo::kEmailSize, text);
  int32 flags = 0;
  if (!group->getInt("Flags", flags)) flags = 0;
  info.flags = flags;
  // Set before the checks below, so the module has its stored factory information even when the
  // classes can't be restored.
  module->setFactoryInfo(info);
  // Discardable classes are not kept between runs, so the module itself has to be asked again
  // through registerModule.
  if (flags & ModuleFactoryInfo::kClassesDiscardable) return false;
  int32 classes = 0;
  // Also turns away the -1 that registerModule stores for discardable classes.
  if (!group->getInt("NumClasses", classes) || classes < 1) return false;
  // Every value of every class must be readable, or nothing is registered.
  ModuleClassInfo* records = new (std::nothrow) ModuleClassInfo[static_cast<size_t>(classes)];
  if (!records) return false;
  bool ok = true;
  // Reading is finished before anything is registered. With three classes and no stored name for
  // the second, the loop stops at i = 1 and the first class, though read correctly, isn't added
  // either.
  for (int32 i = 0; i < classes && ok; ++i) {
    ModuleClassInfo& r = records[i];
    std::memset(&r, 0, sizeof r);
    const char* cid = group->getString(keyName(i, "CID").text());
    const char* category = group->getString(keyName(i, "Category").text());
    const char* name = group->getString(keyName(i, "Name").text());
    int32 cardinality = 0;
    FUID id;
    // The order matters: the id is parsed only once its text is known to be there, and the
    // cardinality is read last.
    ok = cid && category && name && id.fromString(cid) &&
         group->getInt(keyName(i, "Cardinality").text(), cardinality);
    if (!ok) break;
    id.toTUID(r.cid);
    r.cardinality = cardinality;
    copyField(r.category, ModuleClassInfo::kCategorySize, category);
    copyField(r.name, ModuleClassInfo::kNameSize, name);
  }
  if (ok) {
    for (int32 i = 0; i < classes; ++i) {
      addDescription(new (std::nothrow) FPluginComponent(module, records[i]));
      progress(records[i].name);
      // Hooks get the index used in the stored keys and the group itself, so they can read values
      // of their own beside the class. The record is deleted below; a hook must copy what it wants
      // to keep.
      for (int32 h = 0; h < initHooks().count(); ++h)
        initHooks().at(h)->classRestored(module, &records[i], i, group);
    }
  }
  delete[] records;
  return ok;
}

// Asks the module's factory for its classes, stores them for restoreModule and adds them to the
// list. False if the module failed before, has no factory or has no classes.
bool FComponentRegistry::registerModule(FDefaults* group, FModuleBase* base) {
  if (!group || !base || !base->isTypeOf("FModule")) return false;
  auto* module = static_cast<FModule*>(base);
  if (hasFailed(module->getPath())) return false;
  // Every path from here on reaches releaseUsage below; a return added in between would leave the
  // module in use.
  IModuleFactory* factory = module->getFactory(true);
  const int32 classes = factory ? factory->countClasses() : 0;
  const bool ok = factory && classes >= 1;
  if (ok) {
    ModuleFactoryInfo info;
    // If the factory fills in nothing, the texts are empty and the flags are 0.
    std::memset(&info, 0, sizeof info);
    factory->getFactoryInfo(&info);
    terminate(info);
    module->setFactoryInfo(info);
    group->setString("Vendor", info.vendor);
    group->setString("Url", info.url);
    group->setString("Email", info.email);
    group->setInt("Flags", info.flags);
    const bool discardable = (info.flags & ModuleFactoryInfo::kClassesDiscardable) != 0;
    // The -1 marks a module whose classes must not be restored. Its factory information is stored
    // all the same.
    group->setInt("NumClasses", discardable ? -1 : classes);
    for (int32 i = 0; i < classes; ++i) {
      ModuleClassInfo record;
      std::memset(&record, 0, sizeof record);
      factory->getClassInfo(i, &record);
      terminate(record);
      if (!discardable) {
        char cid[40] = {};
        FUID(&record.cid).toString(cid);
        group->setString(keyName(i, "CID").text(), cid);
        group->setInt(keyName(i, "Cardinality").text(), record.cardinality);
        group->setString(keyName(i, "Category").text(), record.category);
        group->setString(keyName(i, "Name").text(), record.name);
      }
      // Done for discardable classes too: they are usable in this run and just not stored.
      addDescription(new (std::nothrow) FPluginComponent(module, record));
      progress(record.name);
      for (int32 h = 0; h < initHooks().count(); ++h)
        initHooks().at(h)->classRegistered(module, &record, i, group);
    }
  }
  // Comes after the last use of the factory, which must not be touched from here on.
  module->releaseUsage();
  // Remembering the path makes the next call return early, before asking for the factory again,
  // until forgetFailures.
  if (!ok) markFailed(module->getPath());
  return ok;
}
