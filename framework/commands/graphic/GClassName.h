// The class tests of the graphic editor's classes that have no class record of their own:
// they answer their own name, their bases' names and "CmObject".
#pragma once
#include "CmObject.h"

#define G_CLASS_NAME(Name, Parent)                                                             \
public:                                                                                        \
  bool isA(const char* className) const override { return CmSameClassName(className, #Name); } \
  const char* getClassName() const override { return #Name; }                                  \
  bool isTypeOf(const char* className) const override {                                        \
    return CmSameClassName(className, #Name) || Parent::isTypeOf(className);                   \
  }
