#pragma once

#include <cstddef>
#include <cstring>

// Text answers of the plug-ins to their host, and the lengths the plug-in interface
// gives its texts (characters; each buffer holds one byte more for the terminating zero).
namespace plugintext {

constexpr std::size_t kParamTextLength = 8;     // parameter names, labels and displays
constexpr std::size_t kProgramNameLength = 24;  // program names
constexpr std::size_t kEffectNameLength = 32;   // effect names
constexpr std::size_t kVendorStringLength = 64; // vendor and product strings
constexpr std::size_t kProductStringLength = 64;

// The buffer a parameter text is written into: 8 characters and the terminating zero.
constexpr std::size_t kParamTextSize = kParamTextLength + 1;

// How a copied text ends: with byte `limit` set to 0 (the host's buffer holds limit + 1
// bytes), or zero-filled up to the limit with nothing written at it.
enum class Ending { ZeroAtLimit, ZeroFilled };

// Copies source into text, at most limit characters, the rest of the limit zero-filled.
// Always true, the answer the host gets.
inline bool copyLimited(char* text, const char* source, std::size_t limit,
                        Ending ending = Ending::ZeroAtLimit) {
  std::strncpy(text, source, limit);
  if (ending == Ending::ZeroAtLimit) text[limit] = 0;
  return true;
}

} // namespace plugintext
