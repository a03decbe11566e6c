#include "CString.h"

#include "platform/IPlatformFont.h"

namespace qxmgui {

CString::CString(const char* text)
    : utf8String(text), platformString(IPlatformString::createWithUTF8String(text)) {}

CString::~CString() {
  if (platformString) {
    platformString->forget();
  }
}

bool CString::isTypeOf(const char* className) const {
  return isName(className, "CString") || CBaseObject::isTypeOf(className);
}

void CString::setUTF8String(const char* text) {
  utf8String = text;
  if (platformString) {
    platformString->setUTF8String(text);
  }
}

} // namespace qxmgui
