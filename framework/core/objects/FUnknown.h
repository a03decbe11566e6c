// The interface root: query for a 16-byte interface id, add a reference, release.
// Interfaces are handed out with a reference added; the receiver releases it.
#pragma once
#include "CmTypes.h"

class FUID;

class FUnknown {
public:
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual int32 addRef() = 0;
  virtual int32 release() = 0;

protected:
  ~FUnknown() = default;
};

// The FUnknown id (the bytes of the COM root interface id) and the CmObject id (all zero).
extern const FUID IID_FUnknown;
extern const FUID IID_CmObject;
