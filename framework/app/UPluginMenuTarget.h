// Makes a hosted component's menu target (an IMenuItemTarget) usable as a menu item's
// target: 1002 calls its executeMenuItem, 1003 asks its updateMenuItem. Holds one
// reference on the component's target. User-interface thread only.
#pragma once
#include "CmObject.h"
#include <new>

class IMenuItemTarget;

class UPluginMenuTarget : public CmObject {
public:
  explicit UPluginMenuTarget(FUnknown* target);
  UPluginMenuTarget(const UPluginMenuTarget& other);
  UPluginMenuTarget& operator=(const UPluginMenuTarget&) = delete;
  ~UPluginMenuTarget() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UPluginMenuTarget"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UPluginMenuTarget(*this); }
  // 1002: executes (1); 1003: 1 when the component enables the item, else 0; -1 for
  // both without a component target.
  int32 handleMessage(FMessage& message) override;

  FUnknown* getPluginTarget() const { return target_; }

private:
  FUnknown* target_ = nullptr;
};
