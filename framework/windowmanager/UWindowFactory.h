// The kinds of window that take part in window layouts. A factory names its kind by an id,
// recognises its windows, saves a window's state into an attribute set and makes a window
// from one. Constructing a factory registers it with the process-wide window manager.
// Components supply factories through IWindowManager (UPlugWindowManager), each wrapped in a
// UPlugWindowFactory. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FUnknown.h"

class FAttributes;
class IWindow;
class UWindow;

class UWindowFactory : public CmObject {
public:
  // Registers the factory with the window manager (made when needed).
  UWindowFactory();
  // A copy is not registered.
  UWindowFactory(const UWindowFactory& other);
  UWindowFactory& operator=(const UWindowFactory&) = delete;
  ~UWindowFactory() override = default;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UWindowFactory"; }
  bool isTypeOf(const char* className) const override;

  virtual const char* getFactoryId() const = 0;
  virtual bool ownsWindow(UWindow* window) = 0;
  // The window takes part in layouts now.
  virtual bool isManaged(UWindow* window, int32 context) = 0;
  // A window object without state; null here.
  virtual UWindow* newWindow(int32 context);
  // newWindow, loaded from the attributes with its drawing suspended, marked as placed by
  // the manager, repainted and shown; null without a window.
  virtual UWindow* createWindow(FAttributes& attributes, int32 context);
  // The window stores its attributes into the set; its answer.
  virtual bool saveWindowState(UWindow* window, FAttributes& attributes, int32 context);

protected:
  struct Unregistered {};
  explicit UWindowFactory(Unregistered) {}
};

// The component side of a window factory.
class IWindowFactory : public FUnknown {
public:
  virtual const char* getFactoryId() = 0;
  // 0 (ok) when the window takes part in layouts.
  virtual tresult isManaged(IWindow* window, int32 context) = 0;
  virtual FUnknown* createWindow(int32 context) = 0;
};

// What components reach the window manager by.
class IWindowManager : public FUnknown {
public:
  virtual tresult registerFactory(IWindowFactory* factory) = 0;
  virtual tresult unregisterFactory(IWindowFactory* factory) = 0;
};
extern const FUID IID_IWindowManager;

// A component's factory: windows whose state name is the factory id are its own.
class UPlugWindowFactory : public UWindowFactory {
public:
  explicit UPlugWindowFactory(IWindowFactory* factory);
  UPlugWindowFactory(const UPlugWindowFactory& other);
  ~UPlugWindowFactory() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UPlugWindowFactory"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  IWindowFactory* getPlugFactory() const { return factory_; }
  const char* getFactoryId() const override;
  bool ownsWindow(UWindow* window) override;
  bool isManaged(UWindow* window, int32 context) override;
  UWindow* newWindow(int32 context) override;
  bool saveWindowState(UWindow* window, FAttributes& attributes, int32 context) override;

private:
  IWindowFactory* factory_;
};

// The window manager as components see it: forwards to the process-wide manager.
class UPlugWindowManager : public CmObject, public IWindowManager {
public:
  UPlugWindowManager() = default;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UPlugWindowManager"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UPlugWindowManager; }
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  // 0 always.
  tresult registerFactory(IWindowFactory* factory) override;
  // 0 when the factory of the component factory's id was found and removed, else 1.
  tresult unregisterFactory(IWindowFactory* factory) override;
};
