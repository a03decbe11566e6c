#pragma once
// Heap copies of zero-terminated texts for the toolkit objects that own their strings.

#include <cstring>

namespace qxmgui {

// A copy to free with delete[]; null for null.
inline char* copyText(const char* text) {
  if (text == nullptr) {
    return nullptr;
  }
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

} // namespace qxmgui
