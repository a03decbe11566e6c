// A start-up hook with an optional prerequisite: it runs after the initializer it names,
// and every initializer still waiting once a pass makes no progress runs in list order.
// Static objects that add themselves to one global list; runAll runs and deletes it.
#pragma once
#include "CmObject.h"

class FInitializer : public CmObject {
public:
  using Function = bool (*)();
  FInitializer();
  FInitializer(Function function, const char* name, const char* prerequisite);
  FInitializer(const FInitializer& other);
  ~FInitializer() override;
  CmObject* clone() const override;
  int32 compare(const CmObject* other) const override;
  CM_DECLARE_CLASS

  static bool runAll();
  static void releaseAll();
  // The hooks waiting to run, in list order (for the static tables).
  static int32 countPending();
  static const FInitializer* pendingAt(int32 index);
  // True once runAll was called (the terminators run only then).
  static bool isInitialized();

  const char* getName() const { return name_; }
  const char* getPrerequisite() const { return prerequisite_; }

private:
  void addToList();

  Function function_ = nullptr;
  const char* name_ = nullptr;
  const char* prerequisite_ = nullptr;
  bool listed_ = false;
};
