// A start-up hook run before the initializers, in ascending order number (registration
// order within one number). Hooks are static objects that add themselves to one global
// list, created by the first hook; runAll runs and then deletes the list. Main thread only.
#pragma once
#include "CmObject.h"

using FHookFunction = bool (*)();

class FPreInitializer : public CmObject {
public:
  FPreInitializer(FHookFunction function, const char* name, int32 order);
  FPreInitializer(const FPreInitializer& other);
  ~FPreInitializer() override;
  CmObject* clone() const override;
  int32 compare(const CmObject* other) const override;

  static bool runAll();
  static void releaseAll();
  // The hooks waiting to run, in list order (for the static tables).
  static int32 countPending();
  static const FPreInitializer* pendingAt(int32 index);

  const char* getName() const { return name_; }
  int32 getOrder() const { return order_; }

private:
  FHookFunction function_ = nullptr;
  const char* name_ = nullptr;
  int32 order_ = 0;
  bool listed_ = false;
};
