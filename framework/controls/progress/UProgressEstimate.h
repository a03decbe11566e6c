// The estimate of the time a progress operation still needs, from the time since timing
// began and the fraction done. Small rises of the estimate are not shown (the text does not
// flicker between neighbouring values); falls always are. Times come from progressNow().
#pragma once
#include "CmTypes.h"
#include "FString.h"

class UProgressEstimate {
public:
  UProgressEstimate();

  // Timing begins now.
  void start();
  // f is the fraction done (at most 1). f = 0 (or less) begins timing again. True when a
  // new text was made, which text then holds.
  bool update(float f, FString& text);
  // The seconds last shown; -1 before the first estimate.
  int32 getLastShown() const { return lastShown_; }
  uint32 getStartTime() const { return start_; }
  // The text for a number of seconds ("Estimated Time Remaining: 1hour 02minutes").
  static FString format(int32 seconds);

private:
  uint32 start_ = 0;
  int32 lastShown_ = -1;
};
