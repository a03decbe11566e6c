#include "UGrayScheme.h"
#include "FClass.h"

namespace {
CmObject* newGrayScheme() { return new UGrayScheme; }
} // namespace

CM_DEFINE_CLASS(UGrayScheme, UScheme, newGrayScheme, 0)
