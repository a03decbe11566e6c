// A shut-down hook. All terminators run in registration order (a failing one does not
// stop the others), and only when the initializers have run. Static objects that add
// themselves to one global list; runAll runs and deletes it. Main thread only.
#pragma once
#include "CmObject.h"

class FTerminator : public CmObject {
public:
  using Function = bool (*)();
  FTerminator();
  FTerminator(Function function, const char* name);
  FTerminator(const FTerminator& other);
  ~FTerminator() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  static bool runAll();
  static void releaseAll();
  // The hooks waiting to run, in list order (for the static tables).
  static int32 countPending();
  static const FTerminator* pendingAt(int32 index);

  const char* getName() const { return name_; }

private:
  void addToList();

  Function function_ = nullptr;
  const char* name_ = nullptr;
  bool listed_ = false;
};
