#include "RmsLimiterEngine.h"

#include "LimiterDesign.h"

RmsLimiterEngine::RmsLimiterEngine() {
  limiterdesign::designSmoother(link, 0.1);
  // The link holds a gain: it rests at 1, also before the first reset.
  link.reset(true);
}

void RmsLimiterEngine::reset() {
  channel[0].reset();
  channel[1].reset();
  link.reset(true);
}

void RmsLimiterEngine::settle() {
  bool ok = channel[0].settle();
  ok = channel[1].settle() && ok;
  ok = signalguard::settle(link) && ok;
  if (!ok) reset();
}
