// A boolean value class of the Mac build. It has no data and no operations of its own: all
// of them, the class name tests included, are those of UValue. Nothing creates one.
#pragma once
#include "UValue.h"

class UYesNoValue : public UValue {
public:
  UYesNoValue() = default;
};
