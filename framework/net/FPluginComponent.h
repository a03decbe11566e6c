// Module classes in the component registry, the wrappers that turn their raw instances
// into framework objects, and the services: module classes that run while the application
// runs. An instance made through a description holds one usage of its module, so the
// module stays loaded while the instance lives. Main thread only.
#pragma once
#include "CmLinkedList.h"
#include "FComponentRegistry.h"
#include "IModuleFactory.h"
#include "IServiceComponent.h"

class FModule;
class URect;
class UView;

// A class a module offers, described from its ModuleClassInfo.
class FPluginComponent : public FComponentDescription {
public:
  FPluginComponent() = default;
  FPluginComponent(FModule* module, const ModuleClassInfo& info);
  FPluginComponent(const FPluginComponent& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  const char* getVendor() const override;
  const char* getUrl() const override;
  const char* getEmail() const override;
  void getFileName(FString& name) const override;
  const FPath* getFilePath() const override;
  // The instance held by a delegating object with one usage of the module, passed through
  // the wrappers that apply (the argument is not used).
  CmObject* createInstance(void* argument) override;
  // The raw instance (one reference for the caller; it holds no usage of the module).
  virtual FUnknown* createPluginInstance();

  FModule* getModule() const { return module_; }

private:
  // The module lives as long as the registry: not counted.
  FModule* module_ = nullptr;
};

// A wrapper, keyed by a category name or by an interface id.
class FPluginWrapper : public CmObject {
public:
  FPluginWrapper(const char* name, const FUID* interfaceId, FWrapFunction wrap);
  FPluginWrapper(const FPluginWrapper& other);
  CmObject* clone() const override { return new (std::nothrow) FPluginWrapper(*this); }

  const FString& getName() const { return name_; }
  const FUID& getInterfaceId() const { return interfaceId_; }
  FWrapFunction getWrap() const { return wrap_; }

private:
  FString name_;
  FUID interfaceId_;
  FWrapFunction wrap_ = nullptr;
};

class FServiceCategory : public CmObject {
public:
  FServiceCategory(const char* name, FUnknown* context) : name_(name), context_(context) {}
  FServiceCategory(const FServiceCategory& other)
      : CmObject(other), name_(other.name_), context_(other.context_) {}
  CmObject* clone() const override { return new (std::nothrow) FServiceCategory(*this); }

  const FString& getName() const { return name_; }
  FUnknown* getContext() const { return context_; }
  void setContext(FUnknown* context) { context_ = context; }

private:
  FString name_;
  FUnknown* context_ = nullptr;
};

// A running service: its interface and its instance (one reference each).
class FServicePlug : public CmObject {
public:
  FServicePlug(IServiceComponent* service, CmObject* instance, const FUID& classId)
      : service_(service), instance_(instance), classId_(classId) {}
  FServicePlug(const FServicePlug&) = delete;
  FServicePlug& operator=(const FServicePlug&) = delete;
  // Terminates the service when it still holds one, then releases both.
  ~FServicePlug() override;
  CmObject* clone() const override { return nullptr; }

  IServiceComponent* getService() const { return service_; }
  const FUID& getClassId() const { return classId_; }
  // Lets the service go without terminating it (it agreed to stop).
  void forgetService();

private:
  IServiceComponent* service_;
  CmObject* instance_;
  FUID classId_;
};

class FServiceManager : public CmObject {
public:
  static constexpr const char* kServiceCategory = "Service";

  // The services of the program's registry, or of another one.
  FServiceManager();
  explicit FServiceManager(FComponentRegistry& registry);
  FServiceManager(const FServiceManager& other);
  ~FServiceManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // Makes the global manager when there is none; the manager.
  static FServiceManager* createServiceManager();
  static FServiceManager* get() { return current_; }
  // Ends the global manager (its services are stopped).
  static void destroyServiceManager();

  // Sets the context of a known category (when one is given), else adds the category (with
  // the host context when none is given).
  void registerCategory(const char* name, FUnknown* context);
  // Every class of every category, category by category, in registry order (listed).
  void collectServices(CmContainer& list);
  int32 startAll();
  bool start(const FUID& classId);
  bool stop(const FUID& classId);
  void stopAll();
  IServiceComponent* getService(const FUID& classId);
  void saveAll();
  // A table of every service (the view's owner takes it), or null when there are none.
  UView* makeServicesTable(const URect& rect);
  int32 countRunning() const { return running_.count(); }

  // Whether a text is a web address or a mail address (the services table's links).
  static bool isWebAddress(const char* text);
  static bool isMailAddress(const char* text);

private:
  bool startClass(FComponentDescription* description, FServiceCategory* category);
  FServicePlug* findRunning(const FUID& classId) const;

  FComponentRegistry& registry_;
  CmLinkedList categories_;
  CmLinkedList running_;
  static FServiceManager* current_;
};
