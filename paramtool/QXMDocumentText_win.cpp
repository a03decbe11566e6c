// Windows step of the document text: the system's code page.
#include "QXMDocumentText.h"
#include <vector>
#include <windows.h>

namespace documenttext {

// Converts through UTF-16, since wchar_t has 16 bits on Windows, and appends to what out already
// holds.
void AppendNarrow(const std::u32string& characters, std::string& out) {
  std::vector<wchar_t> wide;
  wide.reserve(characters.size());
  for (char32_t c : characters) {
    if (c >= 0x10000) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
  }
  // WideCharToMultiByte treats a length of 0 as an error.
  if (wide.empty()) return;
  const int count = static_cast<int>(wide.size());
  // Measures only; with an explicit count no terminating zero is included in the result.
  const int need = WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, "?", nullptr);
  if (need <= 0) return;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(need));
  const int written =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), count, &out[start], need, "?", nullptr);
  // If the second call fails, out shrinks back to its former length.
  out.resize(start + static_cast<size_t>(written > 0 ? written : 0));
}

} // namespace documenttext
