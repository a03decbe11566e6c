#pragma once
// A UTF-8 text (not owned, not copied: the caller keeps it alive) with its platform form,
// which font painters consume.

#include "CBaseObject.h"

namespace qxmgui {

class IPlatformString;

class CString : public CBaseObject {
public:
  explicit CString(const char* utf8String = nullptr);
  ~CString() override;

  bool isTypeOf(const char* className) const override;

  void setUTF8String(const char* utf8String);
  const char* getUTF8String() const { return utf8String_; }
  IPlatformString* getPlatformString() const { return platformString_; }

private:
  const char* utf8String_ = nullptr;
  IPlatformString* platformString_ = nullptr;
};

} // namespace qxmgui
