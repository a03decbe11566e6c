// A string object over text it does not own, so that a plain text can be handed to the
// container lookups that expect a CmString without being copied: destroying it leaves the
// text alone. It is only looked at, never changed. Its clone is an ordinary owning CmString.
#pragma once
#include "CmString.h"

class CmTmpString : public CmString {
public:
  // The text stays the caller's and must outlive the object.
  explicit CmTmpString(const char* text);
  CmTmpString(const CmTmpString&) = delete;
  CmTmpString& operator=(const CmTmpString&) = delete;
  ~CmTmpString() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "CmTmpString"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;
};
