/*
 * Clones share the caller's bytes; only pointer and size are copied.
 */
#include "FAttrBuffer.h"
#include "FAttrList.h"
#include "FClass.h"
#include <new>

FATTR_DEFINE_CLASS(FAttrBuffer, CmObject)

CmObject* FAttrBuffer::clone() const { return new (std::nothrow) FAttrBuffer(*this); }
