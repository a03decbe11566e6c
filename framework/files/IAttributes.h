// The interface of attribute sets for code that sees only interface pointers. Values
// travel in a 16-byte tagged value. Results: 0 success, 1 failure, unless an operation
// answers a value.
#pragma once
#include "FTaggedValue.h"
#include "FUID.h"
#include "FUnknown.h"

class IAttributes : public FUnknown {
public:
  // Stores the value under the name, replacing what was there.
  virtual tresult set(const char* name, FTaggedValue* value) = 0;
  // Appends the value to the list stored under the name.
  virtual tresult queue(const char* name, FTaggedValue* value) = 0;
  virtual tresult setBinary(const char* name, const void* data, uint32 size, bool copy) = 0;
  virtual tresult get(const char* name, FTaggedValue* value) = 0;
  // The next item of the list stored under the name.
  virtual tresult unqueue(const char* name, FTaggedValue* value) = 0;
  virtual int32 getQueueCount(const char* name) = 0;
  virtual tresult rewind(const char* name) = 0;
  virtual tresult rewindAll() = 0;
  virtual tresult getBinary(const char* name, void* buffer, uint32 length) = 0;
  virtual int32 getBinarySize(const char* name) = 0;

protected:
  ~IAttributes() = default;
};

extern const FUID IID_IAttributes;
