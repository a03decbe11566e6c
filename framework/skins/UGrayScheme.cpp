/*
 * Registers UGrayScheme as a UScheme class whose factory returns null without memory.
 */
#include "UGrayScheme.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newGrayScheme() { return new (std::nothrow) UGrayScheme; }
} // namespace

CM_DEFINE_CLASS(UGrayScheme, UScheme, newGrayScheme, 0)
