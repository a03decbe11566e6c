/*
 * Makes a byte block cloneable and comparable as an object: isEqual first checks the type, then
 * leaves the comparison to the Buffer base.
 */
#include "CmBuffer.h"
#include "FClass.h"
#include <cstring>
#include <new>

CM_DEFINE_CLASS(CmBuffer, CmObject, CmBuffer::create, 0)

CmObject* CmBuffer::create() { return new (std::nothrow) CmBuffer; }
CmObject* CmBuffer::clone() const { return new (std::nothrow) CmBuffer(*this); }

bool CmBuffer::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("CmBuffer")) return false;
  return Buffer::operator==(*static_cast<const CmBuffer*>(other));
}
