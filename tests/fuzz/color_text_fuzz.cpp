// Dropped texts read as colours by the colour chooser's swatch, and values parsed back from
// typed number and size texts: none may crash or read past the text.
#include "controls/CColorChooser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The drag item's bytes without a terminating zero, as a platform may hand them out.
  const std::vector<char> text(data, data + size);
  qxmgui::CColor color;
  qxmgui::CColorChooser::parseColorText(text.data(), static_cast<int32_t>(size), color);
  return 0;
}
