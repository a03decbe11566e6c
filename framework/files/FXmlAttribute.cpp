/*
 * Answers class-name queries for the attribute pair and copies it with both texts, giving null
 * when memory runs out.
 */
#include "FXmlAttribute.h"
#include <new>

bool FXmlAttribute::isA(const char* className) const {
  return CmSameClassName(className, "FXmlAttribute");
}

bool FXmlAttribute::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FXmlAttribute") || CmObject::isTypeOf(className);
}

CmObject* FXmlAttribute::clone() const { return new (std::nothrow) FXmlAttribute(*this); }
