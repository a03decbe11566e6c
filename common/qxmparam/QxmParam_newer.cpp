// Newer generation (the channel strips): logarithmic modes exponential between the two
// ends, and Percent.
#include "QxmParam.h"
#include "QxmParamCommon.h"

#include <cmath>

using namespace qxmparam;

double QxmParam::mapFromNormalised(double x) const {
  if (mode == Percent) return percentToParam(x, minValue, maxValue);
  if (x == 0.0) return minValue;
  if (x == 1.0) return maxValue;
  switch (mode) {
    case Logarithmic: return std::exp(x * (logMax - logMin) + logMin);
    case LogKilo: return std::exp(x * (logMax - logMin) + logMin) * 0.001;
    case Switch: return x >= 0.5 ? maxValue : minValue;
    default: return minValue + (maxValue - minValue) * x;
  }
}

double QxmParam::mapToNormalised(double v) const {
  switch (mode) {
    case Percent: return v * 0.01;
    case Logarithmic: return (std::log(v) - logMin) / (logMax - logMin);
    case LogKilo: return (std::log(kLgHz * v) - logMin) / (logMax - logMin);
    default: return (v - minValue) / (maxValue - minValue);
  }
}
