/*
 * Rebuilds windows from saved attributes through factories, and lets components supply such
 * factories. The base class runs the whole restore in createWindow and leaves only the making of
 * the window to newWindow. UPlugWindowFactory fills that step by asking a component's
 * IWindowFactory. Components reach this through UPlugWindowManager, whose registerFactory wraps
 * their factory; the wrapper enters itself in UWindowManager's list through the base constructor,
 * and unregisterFactory finds it there again by its id.
 */
#include "UWindowFactory.h"
#include "FAttributes.h"
#include "FHostClassEntry.h"
#include "FString.h"
#include "FUID.h"
#include "UWindow.h"
#include "UWindowManager.h"
#include <new>

const FUID IID_IWindowManager(0x23F569F3, 0x6EBE44D6, 0x9C0364CE, 0x6908C3E8);

namespace {
FUnknown* newPlugWindowManager() {
  auto* manager = new (std::nothrow) UPlugWindowManager;
  return manager ? static_cast<IWindowManager*>(manager) : nullptr;
}
void registerWindowManagerHostClass() {
  FHostClasses::registerHostClass(IID_IWindowManager, &newPlugWindowManager);
}
// Its constructor is given the function above during static initialisation, so that components can
// ask the host for IWindowManager by its id.
FHostClassInit gWindowManagerHostClass(&registerWindowManagerHostClass);
} // namespace

// The base factory ----------------------------------------------------------------------

UWindowFactory::UWindowFactory() {
  // Construction is registration: without a window manager at this moment the factory exists but
  // is in no list.
  if (UWindowManager* manager = UWindowManager::instance()) manager->addFactory(this);
}

// Unlike the default constructor, copying does not add the new factory to the window manager.
UWindowFactory::UWindowFactory(const UWindowFactory& other) : CmObject(other) {}

bool UWindowFactory::isA(const char* className) const {
  return CmSameClassName(className, "UWindowFactory");
}

bool UWindowFactory::isTypeOf(const char* className) const {
  return isA(className) || CmObject::isTypeOf(className);
}

// Makes nothing, so createWindow answers null until a derived class overrides this.
UWindow* UWindowFactory::newWindow(int32) { return nullptr; }

UWindow* UWindowFactory::createWindow(FAttributes& attributes, int32 context) {
  UWindow* window = newWindow(context);
  if (!window) return nullptr;
  // Drawing is held back while the attributes load, so the window is not painted half restored. If
  // it was already suspended it stays so and the paint is left out; whoever suspended it decides
  // when to draw.
  const bool wasSuspended = window->setDrawingSuspended(true);
  window->loadAttributes(attributes);
  window->setRestoredFromLayout();
  window->setDrawingSuspended(wasSuspended);
  if (!wasSuspended) window->paint(true);
  window->show();
  return window;
}

bool UWindowFactory::saveWindowState(UWindow* window, FAttributes& attributes, int32) {
  return window && window->storeAttributes(attributes);
}

// A component's factory -------------------------------------------------------------------

UPlugWindowFactory::UPlugWindowFactory(IWindowFactory* factory) : factory_(factory) {
  // The wrapper keeps the component's factory alive with a reference of its own, which the
  // destructor releases.
  if (factory_) factory_->addRef();
}

UPlugWindowFactory::UPlugWindowFactory(const UPlugWindowFactory& other)
    : UWindowFactory(Unregistered{}), factory_(other.factory_) {
  if (factory_) factory_->addRef();
}

UPlugWindowFactory::~UPlugWindowFactory() {
  if (factory_) factory_->release();
}

bool UPlugWindowFactory::isA(const char* className) const {
  return CmSameClassName(className, "UPlugWindowFactory");
}

bool UPlugWindowFactory::isTypeOf(const char* className) const {
  return isA(className) || UWindowFactory::isTypeOf(className);
}

CmObject* UPlugWindowFactory::clone() const { return new (std::nothrow) UPlugWindowFactory(*this); }

const char* UPlugWindowFactory::getFactoryId() const {
  return factory_ ? factory_->getFactoryId() : nullptr;
}

// A window belongs to the factory whose id equals its state name: with the id "Mixer", only a
// window with the state name "Mixer" matches. A factory without an id owns none.
bool UPlugWindowFactory::ownsWindow(UWindow* window) {
  const char* id = getFactoryId();
  if (!window || !id) return false;
  return window->getStateName().compare(FString(id), 0) == 0;
}

bool UPlugWindowFactory::isManaged(UWindow* window, int32 context) {
  if (!factory_) return false;
  // A null window is passed on as a null interface, and only kResultOk from the component counts
  // as yes.
  return factory_->isManaged(window ? window->getWindowInterface() : nullptr, context) == kResultOk;
}

UWindow* UPlugWindowFactory::newWindow(int32 context) {
  if (!factory_) return nullptr;
  FUnknown* made = factory_->createWindow(context);
  if (!made) return nullptr;
  // The window keeps the reference it was made with.
  CmObject* object = CmObjectFromUnknown(made, "UWindow");
  // An object that is no UWindow would have no holder, so its reference is given back here and the
  // caller gets null.
  if (!object) made->release();
  return static_cast<UWindow*>(object);
}

bool UPlugWindowFactory::saveWindowState(UWindow* window, FAttributes& attributes, int32 context) {
  return isManaged(window, context) && window->storeAttributes(attributes);
}

// The components' window manager ---------------------------------------------------------

bool UPlugWindowManager::isA(const char* className) const {
  return CmSameClassName(className, "UPlugWindowManager");
}

bool UPlugWindowManager::isTypeOf(const char* className) const {
  return isA(className) || CmObject::isTypeOf(className);
}

tresult UPlugWindowManager::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IWindowManager.equals(iid)) {
    // The caller receives a counted reference and has to release it; other interface ids are left
    // to the base class.
    addReference();
    *obj = static_cast<IWindowManager*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult UPlugWindowManager::registerFactory(IWindowFactory* factory) {
  // The new factory registers itself; the manager's list holds it from now on.
  if (factory) static_cast<void>(new (std::nothrow) UPlugWindowFactory(factory));
  return kResultOk;
}

// Looks the factory up by its id because the list holds the wrapper, not the component's own
// pointer. The answer is 1 if there is no manager or factory, the id is unknown or the manager
// refuses the removal.
tresult UPlugWindowManager::unregisterFactory(IWindowFactory* factory) {
  UWindowManager* manager = UWindowManager::instance();
  if (!manager || !factory) return 1;
  UWindowFactory* own = manager->findFactoryById(factory->getFactoryId());
  if (!own || !manager->removeFactory(own)) return 1;
  return kResultOk;
}
