/*
 * Creates and copies index objects, returning null when memory runs out.
 */
#include "FIndex.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(FIndex, CmObject, FIndex::create, 0)

CmObject* FIndex::create() { return new (std::nothrow) FIndex; }

CmObject* FIndex::clone() const { return new (std::nothrow) FIndex(*this); }
