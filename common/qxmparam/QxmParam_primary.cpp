// Primary generation: logarithmic modes as min + (max - min) x 0.001 x 1000^x.
#include "QxmParam.h"
#include "QxmParamCommon.h"

using namespace qxmparam;

// The ends are returned directly because the logarithmic formula does not reach the minimum at 0.
// In between, a logarithmic 0..10 at 0.5 gives 10 x 0.001 x 31.6, about 0.316.
double QxmParam::mapFromNormalised(double x) const {
  if (x == 0.0) return minValue_;
  if (x == 1.0) return maxValue_;
  switch (mode_) {
    case Logarithmic:
    case LogKilo: return logToParam(x, minValue_, maxValue_);
    case Switch: return x >= 0.5 ? maxValue_ : minValue_;
    default: return minValue_ + (maxValue_ - minValue_) * x;
  }
}

// Inverts through the position in the range: 0.316 in a logarithmic 0..10 has n = 0.0316 and gives
// 0.5.
double QxmParam::mapToNormalised(double v) const {
  double n = (v - minValue_) / (maxValue_ - minValue_);
  return mode_ == Logarithmic || mode_ == LogKilo ? paramToLog(n) : n;
}
