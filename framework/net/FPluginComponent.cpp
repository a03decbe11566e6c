/*
 * Turns module classes into framework objects and keeps services running. A description asks its
 * module's factory for a raw instance, puts it into a delegating object that holds one usage of
 * the module, and offers that to the registered wrappers. The service manager creates services
 * through such descriptions, category by category, and keeps each started one in a plug whose
 * destructor ends it. References change hands at several points, so each failure path has to give
 * back exactly what it holds at that moment.
 */
#include "FPluginComponent.h"
#include "CmDelegatingUnknown.h"
#include "FClass.h"
#include "FModule.h"
#include "FPath.h"
#include "UPluginContext.h"
#include <cstring>
#include <new>

const FUID IID_IServiceComponent(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

namespace {
CmObject* newPluginComponent() { return new (std::nothrow) FPluginComponent; }
CmObject* newServiceManager() { return new (std::nothrow) FServiceManager; }

// Whether the object answers the id (the query's reference is given back at once).
bool answers(FUnknown* object, const FUID& id) {
  void* answer = nullptr;
  if (!object || object->queryInterface(id.data(), &answer) != kResultOk || !answer) return false;
  static_cast<FUnknown*>(answer)->release();
  return true;
}

// The field may fill its whole array without a closing zero, so the length is bounded by the array
// size instead of being left to strlen.
FString textOfField(const char* field, int32 size) {
  return FString(field, static_cast<int32>(strnlen(field, static_cast<size_t>(size))));
}

// One usage of the module for as long as the delegating object that holds its instance
// lives.
class ModuleUsage final : public CmDelegatingOwner {
public:
  explicit ModuleUsage(FModule* module) : module_(module) {}
  void delegateMade(CmDelegatingUnknown*) override { module_->addUsage(); }
  // The usage object owns itself once a delegating object holds it. It deletes itself here, so
  // nothing may touch it after this call, and module_ has to be used before the delete.
  void delegateEnded(CmDelegatingUnknown*) override {
    module_->releaseUsage();
    delete this;
  }

private:
  FModule* module_;
};
} // namespace

CM_DEFINE_CLASS(FPluginComponent, FComponentDescription, newPluginComponent, 0)
CM_DEFINE_CLASS(FServiceManager, CmObject, newServiceManager, 0)

FServiceManager* FServiceManager::current_ = nullptr;

// --- plug-in components ---

FPluginComponent::FPluginComponent(FModule* module, const ModuleClassInfo& info) : module_(module) {
  name_ = textOfField(info.name, ModuleClassInfo::kNameSize);
  category_ = textOfField(info.category, ModuleClassInfo::kCategorySize);
  classId_ = FUID(&info.cid);
  // Only the value 1 means a single instance; 0, 2 or anything else counts as many.
  cardinality_ = info.cardinality == 1 ? kSingle : kMany;
}

FPluginComponent::FPluginComponent(const FPluginComponent& other)
    : FComponentDescription(other), module_(other.module_) {}

CmObject* FPluginComponent::clone() const { return new (std::nothrow) FPluginComponent(*this); }

const char* FPluginComponent::getVendor() const {
  return module_ ? module_->getFactoryInfo().vendor : "";
}
const char* FPluginComponent::getUrl() const {
  return module_ ? module_->getFactoryInfo().url : "";
}
const char* FPluginComponent::getEmail() const {
  return module_ ? module_->getFactoryInfo().email : "";
}

void FPluginComponent::getFileName(FString& name) const {
  name = "";
  if (module_ && module_->getPath()) name = module_->getPath()->getName();
}

const FPath* FPluginComponent::getFilePath() const {
  return module_ ? module_->getPath() : nullptr;
}

// Returns null when there is no module, no factory or the factory refuses the class. The reference
// from the factory passes to the caller.
FUnknown* FPluginComponent::createPluginInstance() {
  IModuleFactory* factory = module_ ? module_->getFactory(true) : nullptr;
  if (!factory) return nullptr;
  TUID cid;
  classId_.toTUID(cid);
  void* object = nullptr;
  if (factory->createInstance(cid, IID_FUnknown.data(), &object) != kResultOk) return nullptr;
  return static_cast<FUnknown*>(object);
}

// Ownership moves step by step: the raw instance goes into the delegating object, and that goes to
// a wrapper or to the caller. active_ is set only when an object is really handed out.
CmObject* FPluginComponent::createInstance(void*) {
  FUnknown* raw = createPluginInstance();
  if (!raw) return nullptr;
  auto* usage = new (std::nothrow) ModuleUsage(module_);
  auto* delegating = usage ? new (std::nothrow) CmDelegatingUnknown(raw, usage) : nullptr;
  // No delegating object took over the raw instance or the usage, so both are given back by hand.
  // The usage may be null here, which delete accepts.
  if (!delegating) {
    raw->release();
    delete usage;
    return nullptr;
  }
  // Tells "no wrapper applies" from "a wrapper applied but made nothing". The first returns the
  // plain delegating object, the second fails, so a class that needs wrapping is not handed out
  // unwrapped.
  bool applied = false;
  const CmLinkedList& wrappers = FComponentRegistry::wrappers();
  for (int32 i = 0; i < wrappers.count(); ++i) {
    auto* wrapper = static_cast<FPluginWrapper*>(wrappers.at(i));
    // A wrapper applies by category name, or else by an interface that the raw instance answers.
    // If its function returns null, the search goes on with the next one.
    const bool byName = wrapper->getName().compare(category_, 0) == 0;
    if (!byName &&
        !(wrapper->getInterfaceId().isValid() && answers(raw, wrapper->getInterfaceId())))
      continue;
    applied = true;
    if (CmObject* wrapped = wrapper->getWrap()(delegating, name_.text())) {
      // This drops the local reference only. A wrapped object that goes on using the instance must
      // have taken its own, or the instance and its module usage end here.
      delegating->release();
      active_ = 1;
      return wrapped;
    }
  }
  if (applied) {
    delegating->release();
    return nullptr;
  }
  active_ = 1;
  return delegating;
}

// --- wrappers ---

FPluginWrapper::FPluginWrapper(const char* name, const FUID* interfaceId, FWrapFunction wrap)
    : name_(name ? name : ""), wrap_(wrap) {
  if (interfaceId) interfaceId_ = *interfaceId;
}

FPluginWrapper::FPluginWrapper(const FPluginWrapper& other)
    : CmObject(other), name_(other.name_), interfaceId_(other.interfaceId_), wrap_(other.wrap_) {}

// Only wrappers with an interface id count here, since a bare object has no category or class
// name. The first that matches decides, even when its function returns null.
CmObject* FComponentRegistry::wrapUnknown(FUnknown* object) {
  if (!object) return nullptr;
  const CmLinkedList& list = wrappers();
  for (int32 i = 0; i < list.count(); ++i) {
    auto* wrapper = static_cast<FPluginWrapper*>(list.at(i));
    if (!wrapper->getInterfaceId().isValid() || !answers(object, wrapper->getInterfaceId()))
      continue;
    // The delegating object takes over one reference, while the caller keeps its own. This extra
    // one is given back if the allocation fails.
    object->addRef();
    auto* delegating = new (std::nothrow) CmDelegatingUnknown(object, nullptr);
    if (!delegating) {
      object->release();
      return nullptr;
    }
    CmObject* wrapped = wrapper->getWrap()(delegating, nullptr);
    delegating->release();
    return wrapped;
  }
  return nullptr;
}

// --- services ---

FServicePlug::~FServicePlug() {
  // The service is terminated while the instance behind it is still held; the instance's reference
  // goes last.
  if (service_) {
    service_->terminate();
    service_->release();
  }
  if (instance_) instance_->release();
}

// Clearing the pointer is what keeps the destructor from terminating or releasing the service a
// second time.
void FServicePlug::forgetService() {
  if (service_) service_->release();
  service_ = nullptr;
}

FServiceManager::FServiceManager() : FServiceManager(FComponentRegistry::get()) {}

FServiceManager::FServiceManager(FComponentRegistry& registry) : registry_(registry) {
  categories_.setOwnership(CmContainer::kOwning);
  running_.setOwnership(CmContainer::kOwning);
  // The null context makes registerCategory fall back to the host's primary interface.
  registerCategory(kServiceCategory, nullptr);
}

// The copy gets its own clones of the categories, but none of the running services, which stay
// with the original.
FServiceManager::FServiceManager(const FServiceManager& other)
    : CmObject(other), registry_(other.registry_) {
  categories_.setOwnership(CmContainer::kOwning);
  running_.setOwnership(CmContainer::kListOnly);
  for (int32 i = 0; i < other.categories_.count(); ++i) {
    CmObject* copy = other.categories_.at(i)->clone();
    if (copy && !categories_.append(copy)) copy->release();
  }
}

FServiceManager::~FServiceManager() {
  // Services are stopped while the manager's members still exist. The global pointer is cleared
  // afterwards, so that get does not return a dead manager.
  stopAll();
  if (current_ == this) current_ = nullptr;
}

CmObject* FServiceManager::clone() const { return new (std::nothrow) FServiceManager(*this); }

FServiceManager* FServiceManager::createServiceManager() {
  if (!current_) current_ = new (std::nothrow) FServiceManager;
  return current_;
}

void FServiceManager::destroyServiceManager() {
  if (current_) current_->release();
  current_ = nullptr;
}

void FServiceManager::registerCategory(const char* name, FUnknown* context) {
  for (int32 i = 0; i < categories_.count(); ++i) {
    auto* category = static_cast<FServiceCategory*>(categories_.at(i));
    if (category->getName().compare(name ? name : "", 0) == 0) {
      // A null context leaves the known one in place. A new context reaches only services started
      // later, because a running one received its context in initialize.
      if (context) category->setContext(context);
      return;
    }
  }
  auto* category = new (std::nothrow)
      FServiceCategory(name, context ? context : UPluginContext::get().getPrimaryInterface());
  if (category && !categories_.append(category)) category->release();
}

void FServiceManager::collectServices(CmContainer& list) {
  FComponentRegistry& registry = registry_;
  for (int32 c = 0; c < categories_.count(); ++c) {
    auto* category = static_cast<FServiceCategory*>(categories_.at(c));
    registry.countClasses(category->getName().text());
    for (int32 i = 0; FComponentDescription* d = registry.getClass(category->getName().text(), i);
         ++i)
      list.add(d);
  }
}

// Both the instance and the service interface carry a reference from here on. Once a plug exists
// it owns the two, and releasing it is the whole cleanup; before that they are released by hand.
bool FServiceManager::startClass(FComponentDescription* description, FServiceCategory* category) {
  CmObject* instance = description->createInstance(nullptr);
  if (!instance) return false;
  void* answer = nullptr;
  if (instance->queryInterface(IID_IServiceComponent.data(), &answer) != kResultOk || !answer) {
    instance->release();
    return false;
  }
  auto* service = static_cast<IServiceComponent*>(answer);
  if (service->initialize(category->getContext()) == kResultOk) {
    auto* plug = new (std::nothrow) FServicePlug(service, instance, description->getClassId());
    if (plug && running_.append(plug)) return true;
    if (plug) {
      plug->release(); // terminates and releases both
      return false;
    }
  }
  // Reached when initialize was refused or no plug could be allocated. Terminate comes before the
  // releases because the service must still be held for the call.
  service->terminate();
  service->release();
  instance->release();
  return false;
}

// Counts only services started by this call: with three active classes, one already running and
// one failing, the answer is 1. A class that fails is set inactive, so the next call skips it.
int32 FServiceManager::startAll() {
  FComponentRegistry& registry = registry_;
  int32 started = 0;
  for (int32 c = 0; c < categories_.count(); ++c) {
    auto* category = static_cast<FServiceCategory*>(categories_.at(c));
    registry.countClasses(category->getName().text());
    for (int32 i = 0; FComponentDescription* d = registry.getClass(category->getName().text(), i);
         ++i) {
      if (!d->isActive() || findRunning(d->getClassId())) continue;
      if (startClass(d, category))
        ++started;
      else
        d->setActive(false);
    }
  }
  return started;
}

FServicePlug* FServiceManager::findRunning(const FUID& classId) const {
  for (int32 i = 0; i < running_.count(); ++i) {
    auto* plug = static_cast<FServicePlug*>(running_.at(i));
    if (plug->getClassId() == classId) return plug;
  }
  return nullptr;
}

// Starts one class by its id without looking at its active flag, and a failure does not change
// that flag. The class must belong to a registered category, whose context it is given.
bool FServiceManager::start(const FUID& classId) {
  if (findRunning(classId)) return false;
  FComponentDescription* description = registry_.findClassById(classId);
  if (!description) return false;
  for (int32 c = 0; c < categories_.count(); ++c) {
    auto* category = static_cast<FServiceCategory*>(categories_.at(c));
    if (category->getName().compare(description->getCategory(), 0) == 0 &&
        startClass(description, category))
      return true;
  }
  return false;
}

bool FServiceManager::stop(const FUID& classId) {
  FServicePlug* plug = findRunning(classId);
  // A service may refuse to stop; it then stays in the list and keeps running.
  if (!plug || plug->getService()->terminate() != kResultOk) return false;
  // The service has already terminated, so the plug must let go of it before the plug itself is
  // removed.
  plug->forgetService();
  running_.remove(plug);
  return true;
}

// Unlike stop, this gives services no say: the plug's destructor ignores the answer of terminate.
void FServiceManager::stopAll() { running_.removeAll(); }

// The pointer is lent without an added reference; the plug's own reference is what backs it.
IServiceComponent* FServiceManager::getService(const FUID& classId) {
  FServicePlug* plug = findRunning(classId);
  return plug ? plug->getService() : nullptr;
}

void FServiceManager::saveAll() {
  for (int32 c = 0; c < categories_.count(); ++c)
    registry_.saveActiveFlags(static_cast<FServiceCategory*>(categories_.at(c))->getName().text());
}

bool FServiceManager::isWebAddress(const char* text) {
  if (!text) return false;
  const FString t(text);
  const int32 colon = t.findChar(':');
  const int32 slash = t.findChar('/');
  if (colon <= 0 || slash < 0) return false;
  if (slash + 2 >= t.length()) return false;
  const FString host(t.substring(slash + 2));
  const int32 dot = host.findLastChar('.');
  return dot < 0 ? !host.isEmpty() : dot + 1 < host.length();
}

// Needs text on both sides of the first "@": "me@host" passes, while "@host", "me@" and "me@host."
// fail.
bool FServiceManager::isMailAddress(const char* text) {
  if (!text) return false;
  const FString t(text);
  const int32 at = t.findChar('@');
  if (at <= 0 || at + 1 >= t.length()) return false;
  const FString domain(t.substring(at + 1));
  const int32 dot = domain.findLastChar('.');
  return dot < 0 ? !domain.isEmpty() : dot + 1 < domain.length();
}
