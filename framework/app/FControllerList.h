// Controllers that combine others: a named list of sub-controllers (FControllerList), a
// forwarder (UDelegatingController) and a fan-out in order (UMultiController).
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include "IController.h"

// A name and a controller; the entry holds the controller through its addRef/release.
class FControllerEntry : public CmObject {
public:
  FControllerEntry(const char* name, IController* controller);
  FControllerEntry(const FControllerEntry&) = delete;
  FControllerEntry& operator=(const FControllerEntry&) = delete;
  ~FControllerEntry() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  const FString& getName() const { return name_; }
  IController* getController() const { return controller_; }

private:
  FString name_;
  IController* controller_ = nullptr;
};

class FControllerList : public IController {
public:
  FControllerList() = default;
  FControllerList(const FControllerList&) = delete;
  FControllerList& operator=(const FControllerList&) = delete;
  ~FControllerList() override;

  // Appends an entry; answers the controller (null when it could not be added).
  IController* addController(const char* name, IController* controller);
  // Each controller in order; the first 1 ends the fan-out. 2 when any answered 2. A
  // notification that comes back into the list while it fans out answers 0.
  int32 notify(FMessage& message) override;
  UValue* getValue(const char*) override { return nullptr; }
  // With dotted paths "a.b" is looked up piece by piece, falling back to the whole name.
  IController* getController(const char* name) override;

  void setDottedPaths(bool on) { dotted_ = on; }
  bool hasDottedPaths() const { return dotted_; }
  int32 countControllers() const { return entries_.count(); }

private:
  IController* findEntry(const char* name) const;

  CmTArray<FControllerEntry*> entries_;
  bool dotted_ = false;
  bool busy_ = false;
};

class UDelegatingController : public IController {
public:
  explicit UDelegatingController(IController* target = nullptr) : target_(target) {}
  void setTarget(IController* target) { target_ = target; }
  IController* getTarget() const { return target_; }

  int32 addRef() override { return target_ ? target_->addRef() : 1; }
  int32 release() override { return target_ ? target_->release() : 1; }
  CmObject* getObject() override { return target_ ? target_->getObject() : nullptr; }
  int32 notify(FMessage& message) override { return target_ ? target_->notify(message) : 0; }
  UValue* getValue(const char* name) override {
    return target_ ? target_->getValue(name) : nullptr;
  }
  bool isTypeOf(const char* name) override { return target_ && target_->isTypeOf(name); }
  IController* getController(const char* name) override {
    return target_ ? target_->getController(name) : nullptr;
  }
  UView* createView(FTagNode* node, UIDescription* description) override {
    return target_ ? target_->createView(node, description) : nullptr;
  }
  UView* viewCreated(UView* view, FTagNode* node) override {
    return target_ ? target_->viewCreated(view, node) : view;
  }
  void templateBuilt(UView* root, FTagNode* node) override {
    if (target_) target_->templateBuilt(root, node);
  }

private:
  IController* target_ = nullptr; // not retained
};

class UMultiController : public IController {
public:
  explicit UMultiController(IController* first = nullptr, bool owns = false);
  UMultiController(const UMultiController&) = delete;
  UMultiController& operator=(const UMultiController&) = delete;
  ~UMultiController() override;

  void addController(IController* controller);
  void removeController(IController* controller);
  int32 countControllers() const { return controllers_.count(); }

  // Its own reference count: 1 after construction, destroyed at 0.
  int32 addRef() override { return ++refCount_; }
  int32 release() override;
  CmObject* getObject() override;
  int32 notify(FMessage& message) override;
  UValue* getValue(const char* name) override;
  bool isTypeOf(const char* name) override;
  IController* getController(const char* name) override;
  UView* createView(FTagNode* node, UIDescription* description) override;
  UView* viewCreated(UView* view, FTagNode* node) override;
  void templateBuilt(UView* root, FTagNode* node) override;

private:
  int32 refCount_ = 1;
  bool owns_ = false;
  CmTArray<IController*> controllers_;
};
