// A controller that offers a window's buttons and title to a UI description as values:
// "window.minimize", "window.maximize", "window.close", "window.title" and "window.opacity".
// Their changes act on the window it controls (found on the desktop by the window key as
// the controller's object); the window's maximised state and title come back into the
// values. A floating window's controller finds its window by a key of its own.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "IController.h"

class UIntValue;
class UStringValue;
class UValue;
class UWindow;

class UWindowController : public CmObject, public IController {
public:
  UWindowController();
  UWindowController(const UWindowController& other);
  UWindowController& operator=(const UWindowController&) = delete;
  ~UWindowController() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UWindowController"; }
  bool isTypeOf(const char* className) const override;
  bool isTypeOf(const char* name) override {
    return static_cast<const UWindowController*>(this)->isTypeOf(name);
  }
  CmObject* clone() const override { return new (std::nothrow) UWindowController(*this); }
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  UValue* getValue(const char* name) override;
  int32 notify(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;
  // The key the window is found by (not counted).
  void setWindowKey(CmObject* key) { key_ = key; }
  CmObject* getObject() override { return key_; }
  virtual UWindow* getWindow();

protected:
  UValue* minimize_;
  UValue* maximize_;
  UValue* close_;
  UStringValue* title_;
  UIntValue* opacity_;
  CmObject* key_ = nullptr;
};

// Finds its window by a key of its own (the owner's object).
class UFloatingWindowController : public UWindowController {
public:
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UFloatingWindowController"; }
  bool isTypeOf(const char* className) const override;
  using UWindowController::isTypeOf;
  void setFloatingKey(IController* key) { floatingKey_ = key; }
  UWindow* getWindow() override;

private:
  IController* floatingKey_ = nullptr;
};
