// Newer generation (the channel strips): logarithmic modes exponential between the two
// ends, and Percent.
#include "QxmParam.h"
#include "QxmParamCommon.h"

#include <cmath>

using namespace qxmparam;

// Equal steps multiply the value by equal factors: 20..20000 at 0.5 gives about 632. LogKilo's
// logarithms are of 1000 times the range, so 0.001 scales back. Returning the ends directly keeps
// them free of rounding from exp.
double QxmParam::mapFromNormalised(double x) const {
  if (mode_ == Percent) return percentToParam(x, minValue_, maxValue_);
  if (x == 0.0) return minValue_;
  if (x == 1.0) return maxValue_;
  switch (mode_) {
    case Logarithmic: return std::exp(x * (logMax_ - logMin_) + logMin_);
    case LogKilo: return std::exp(x * (logMax_ - logMin_) + logMin_) * 0.001;
    case Switch: return x >= 0.5 ? maxValue_ : minValue_;
    default: return minValue_ + (maxValue_ - minValue_) * x;
  }
}

// In the logarithmic modes v must be above 0 and the cached logarithms must match the current
// range.
double QxmParam::mapToNormalised(double v) const {
  switch (mode_) {
    case Percent: return v * 0.01;
    case Logarithmic: return (std::log(v) - logMin_) / (logMax_ - logMin_);
    case LogKilo: return (std::log(kLgHz * v) - logMin_) / (logMax_ - logMin_);
    default: return (v - minValue_) / (maxValue_ - minValue_);
  }
}
