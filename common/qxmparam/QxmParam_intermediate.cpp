// Intermediate generation (the HF limiter): the primary mappings plus Percent.
#include "QxmParam.h"
#include "QxmParamCommon.h"

using namespace qxmparam;

double QxmParam::mapFromNormalised(double x) const {
  if (mode == Percent) return percentToParam(x, minValue, maxValue);
  if (x == 0.0) return minValue;
  if (x == 1.0) return maxValue;
  switch (mode) {
    case Logarithmic:
    case LogKilo: return logToParam(x, minValue, maxValue);
    case Switch: return x >= 0.5 ? maxValue : minValue;
    default: return minValue + (maxValue - minValue) * x;
  }
}

double QxmParam::mapToNormalised(double v) const {
  if (mode == Percent) return v * 0.01;
  double n = (v - minValue) / (maxValue - minValue);
  return mode == Logarithmic || mode == LogKilo ? paramToLog(n) : n;
}
