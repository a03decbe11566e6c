// Combines a step counter and the progress inside the current step into one total: the
// target value follows (current step + the source's position) / total steps, on a range of
// total x 10000. A range value may give the steps (its range) and the current step (its
// value). The calculator observes the source and the range and holds references on the
// source and the target. User-interface thread only.
#pragma once
#include "CmObject.h"

class UValue;

class UTotalProgressCalculator : public CmObject {
public:
  static constexpr int32 kStepRange = 10000;

  UTotalProgressCalculator(UValue* source, UValue* target);
  UTotalProgressCalculator(const UTotalProgressCalculator&) = delete;
  UTotalProgressCalculator& operator=(const UTotalProgressCalculator&) = delete;
  ~UTotalProgressCalculator() override;

  void update(CmObject* changedObject, int32 message) override;

  void setSource(UValue* source, UValue* target);
  void setRange(UValue* range);
  // n <= 0 counts as 1; the current step becomes 0.
  void setTotal(int32 n);
  // At most the last step.
  void setCurrent(int32 n);
  // The next step (at most the last one); answered.
  int32 next();
  void resetCurrent() { current_ = 0; }
  int32 getTotal() const { return total_; }
  int32 getCurrent() const { return current_; }

private:
  void fromSource();
  void fromRange();

  int32 total_ = 1;
  int32 current_ = 0;
  UValue* source_ = nullptr;
  UValue* target_ = nullptr;
  UValue* range_ = nullptr;
};
