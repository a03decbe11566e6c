/*
 * Replaces the encoding number 65535 by the framework's default encoding before String converts to
 * or from a CFString.
 */
#include "FString.h"

bool FString::fromCFString(CFStringRef string, uint32 encoding) {
  return String::fromCFString(string, encoding == kDefaultEncoding ? defaultEncoding() : encoding);
}

CFStringRef FString::toCFString(uint32 encoding) const {
  return String::toCFString(encoding == kDefaultEncoding ? defaultEncoding() : encoding);
}
