/*
 * Keeps the text pointer and its platform string in step: setUTF8String updates both, and the
 * destructor drops the platform string's reference while leaving the text to the caller.
 */
#include "CString.h"

#include "platform/IPlatformFont.h"

namespace qxmgui {

CString::CString(const char* text)
    : utf8String_(text), platformString_(IPlatformString::createWithUTF8String(text)) {}

CString::~CString() {
  if (platformString_) {
    platformString_->forget();
  }
}

bool CString::isTypeOf(const char* className) const {
  return isName(className, "CString") || CBaseObject::isTypeOf(className);
}

void CString::setUTF8String(const char* text) {
  utf8String_ = text;
  if (platformString_) {
    platformString_->setUTF8String(text);
  }
}

} // namespace qxmgui
