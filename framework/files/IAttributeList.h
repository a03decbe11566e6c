// The interface of a name-keyed attribute list for code that sees only interface pointers.
// Both ids answer with the same interface. Results: 0 success (true), 1 failure (false),
// unless an operation answers a value.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IAttributeList2;

class IAttributeList : public FUnknown {
public:
  virtual tresult setInt(const char* name, int64 value) = 0;
  virtual tresult getInt(const char* name, int64* value) = 0;
  virtual int64 getIntValue(const char* name) = 0;
  virtual tresult setFloat(const char* name, double value) = 0;
  virtual tresult getFloat(const char* name, double* value) = 0;
  virtual double getFloatValue(const char* name) = 0;
  virtual tresult setString(const char* name, const char* text) = 0;
  virtual const char* getString(const char* name) = 0;
  virtual tresult contains(const char* name) = 0;
  virtual tresult remove(const char* name) = 0;
  virtual tresult isEmpty() = 0;
  // Copies the integer, float and text entries; answers how many entries were seen.
  virtual int32 copyTo(IAttributeList2* target) = 0;

protected:
  ~IAttributeList() = default;
};

class IAttributeList2 : public IAttributeList {
public:
  virtual tresult setBinary(const char* name, const void* data, int32 size) = 0;
  virtual const void* getBinaryPointer(const char* name, int32 minimum) = 0;
  virtual tresult getBinary(const char* name, const void** data, int32* length) = 0;
  virtual tresult setObject(const char* name, FUnknown* unknown) = 0;
  virtual FUnknown* getObject(const char* name) = 0;

protected:
  ~IAttributeList2() = default;
};

extern const FUID IID_IAttributeList;
extern const FUID IID_IAttributeList2;
