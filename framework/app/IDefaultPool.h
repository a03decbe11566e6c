// The defaults store as hosted components see it. Every operation works on the group of
// version 0 of the given name and makes it when missing; a missing group (a closed pool,
// an empty group name) makes setters answer false and getters false or null. Components
// call the operations by position, so their order is fixed; addRef and release answer 1
// (the store lives for the whole process).
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IDefaultPool : public FUnknown {
public:
  virtual bool setInt(const char* group, const char* name, int32 value) = 0;
  virtual bool getInt(const char* group, const char* name, int32* out) = 0;
  virtual bool setFloat(const char* group, const char* name, double value) = 0;
  virtual bool getFloat(const char* group, const char* name, double* out) = 0;
  // The text is copied.
  virtual bool setString(const char* group, const char* name, const char* text) = 0;
  // Null when absent; the text stays the store's.
  virtual const char* getString(const char* group, const char* name) = 0;
};

class IDefaultPool2 : public IDefaultPool {
public:
  // A framework object is stored as an ordinary (saved) value with a reference of its own
  // and the answer is true. Any other interface is kept as an uncounted pointer that is
  // never saved, and the answer is false; null removes the value.
  virtual bool setObject(const char* group, const char* name, FUnknown* object) = 0;
  // The stored framework object or interface pointer, without a reference; null when
  // absent or of another kind.
  virtual FUnknown* getObject(const char* group, const char* name) = 0;
};

// Both ids answer the store's IDefaultPool2.
extern const FUID IID_IDefaultPool;
extern const FUID IID_IDefaultPool2;
