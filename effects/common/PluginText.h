#pragma once

#include <cstddef>
#include <cstring>

// Text answers of the plug-ins to their host.
namespace plugintext {

// Copies source into text, at most limit characters, and sets byte `limit` to 0 (the
// host's buffer holds limit + 1 bytes). Always true, the answer the host gets.
inline bool copyLimited(char* text, const char* source, std::size_t limit) {
  std::strncpy(text, source, limit);
  text[limit] = 0;
  return true;
}

} // namespace plugintext
