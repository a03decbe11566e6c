// The object behind a window, panel, dialog or UI description that answers the view
// builder and the controls: the value object of a name, the sub-controller of a named
// part, a custom view in place of a described one, and who receives messages. Controllers
// embedded in other objects live with them: addRef and release do nothing by default.
#pragma once
#include "CmTypes.h"

class CmObject;
class FAttributes;
class FMessage;
class UValue;
class UView;
class UIDescription;
class FTagNode;

// A controller's own state, kept with its window's in the window layouts.
class IControllerState {
public:
  virtual ~IControllerState() = default;
  virtual bool storeAttributes(FAttributes& attributes) = 0;
  virtual bool loadAttributes(FAttributes& attributes) = 0;
};

class IController {
public:
  // notify answers.
  static constexpr int32 kNotHandled = 0;
  static constexpr int32 kHandled = 1;
  static constexpr int32 kHandledShared = 2;

  virtual ~IController() = default;
  virtual int32 addRef() { return 1; }
  virtual int32 release() { return 1; }
  virtual CmObject* getObject() { return nullptr; }
  virtual int32 notify(FMessage& message) {
    (void)message;
    return kNotHandled;
  }
  // Null when the name is unknown; no reference for the caller.
  virtual UValue* getValue(const char* name) = 0;
  // Whether a condition name of a UI description holds (false by default).
  virtual bool testCondition(const char* name) {
    (void)name;
    return false;
  }
  virtual bool isTypeOf(const char* name) {
    (void)name;
    return false;
  }
  virtual IController* getController(const char* name) {
    (void)name;
    return nullptr;
  }
  virtual UView* createView(FTagNode* node, UIDescription* description) {
    (void)node;
    (void)description;
    return nullptr;
  }
  // The view that is added for the node (null: none); the base answers the view itself.
  virtual UView* viewCreated(UView* view, FTagNode* node) {
    (void)node;
    return view;
  }
  virtual void templateBuilt(UView* root, FTagNode* node) {
    (void)root;
    (void)node;
  }
  virtual void* getExtension() { return nullptr; }
  // Null when the controller keeps no state of its own.
  virtual IControllerState* getControllerState() { return nullptr; }
};
