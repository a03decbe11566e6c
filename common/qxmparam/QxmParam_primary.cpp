// Primary generation: logarithmic modes as min + (max - min) x 0.001 x 1000^x.
#include "QxmParam.h"
#include "QxmParamCommon.h"

using namespace qxmparam;

double QxmParam::mapFromNormalised(double x) const {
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
  double n = (v - minValue) / (maxValue - minValue);
  return mode == Logarithmic || mode == LogKilo ? paramToLog(n) : n;
}
