/*
 * Makes iterators for the class table and clones them; a clone shares the folder pointer.
 */
#include "FFileIterator.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newIterator() { return new (std::nothrow) FFileIterator(); }
} // namespace

CM_DEFINE_CLASS(FFileIterator, CmObject, newIterator, 0)

CmObject* FFileIterator::clone() const { return new (std::nothrow) FFileIterator(*this); }
