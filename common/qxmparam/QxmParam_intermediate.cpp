// Intermediate generation (the HF limiter): the primary mappings plus Percent.
#include "QxmParam.h"
#include "QxmParamCommon.h"

using namespace qxmparam;

// Percent goes first because its range only limits the result: with 10..100, 0 gives 10. For the
// logarithmic modes the formula at 0 would give the minimum plus a thousandth of the range, hence
// the direct ends.
double QxmParam::mapFromNormalised(double x) const {
  if (mode_ == Percent) return percentToParam(x, minValue_, maxValue_);
  if (x == 0.0) return minValue_;
  if (x == 1.0) return maxValue_;
  switch (mode_) {
    case Logarithmic:
    case LogKilo: return logToParam(x, minValue_, maxValue_);
    case Switch: return x >= 0.5 ? maxValue_ : minValue_;
    default: return minValue_ + (maxValue_ - minValue_) * x;
  }
}

// Percent ignores the range, so 50 gives 0.5. The other modes divide by the range, which must not
// be empty.
double QxmParam::mapToNormalised(double v) const {
  if (mode_ == Percent) return v * 0.01;
  double n = (v - minValue_) / (maxValue_ - minValue_);
  return mode_ == Logarithmic || mode_ == LogKilo ? paramToLog(n) : n;
}
