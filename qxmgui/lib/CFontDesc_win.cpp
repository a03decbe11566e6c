#include "CFontDesc.h"

namespace qxmgui {

const PlatformFontDefaults& getPlatformFontDefaults() {
  static const PlatformFontDefaults defaults{"Arial", 13};
  return defaults;
}

} // namespace qxmgui
