#include "CmTmpString.h"
#include <new>

CmTmpString::CmTmpString(const char* text) {
  // An empty text needs no block: the string stays empty (its own, nothing to give back).
  if (text && *text) adopt(const_cast<char*>(text));
}

CmTmpString::~CmTmpString() {
  // The block is the caller's: the string lets go of it before it goes.
  (void)detachBuffer();
}

bool CmTmpString::isA(const char* className) const {
  return CmSameClassName(className, "CmTmpString");
}

bool CmTmpString::isTypeOf(const char* className) const {
  return CmSameClassName(className, "CmTmpString") || CmString::isTypeOf(className);
}

CmObject* CmTmpString::clone() const { return new (std::nothrow) CmString(text()); }
