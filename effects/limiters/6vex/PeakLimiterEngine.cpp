#include "PeakLimiterEngine.h"

void PeakLimiterEngine::setSampleRate(double fs) {
  left.setSampleRate(fs);
  right.setSampleRate(fs);
}

void PeakLimiterEngine::setThreshold(double thresholdGain) {
  static const double kDetectorOffset = 0.7943282347242815; // 10^-0.1, 2 dB under
  left.threshold = thresholdGain * kDetectorOffset;
  right.threshold = thresholdGain * kDetectorOffset;
  clipLevel = thresholdGain;
}

void PeakLimiterEngine::clear() {
  left.clear();
  right.clear();
}

void PeakLimiterEngine::settle() {
  const bool l = left.settle();
  const bool r = right.settle();
  if (!l || !r) clear();
}
