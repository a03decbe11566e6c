/*
 * Supplies the toolkit's Mac default font from one shared static.
 */
#include "../../CFontDesc.h"

namespace qxmgui {

const PlatformFontDefaults& getPlatformFontDefaults() {
  static const PlatformFontDefaults defaults{"Lucida Grande", 12};
  return defaults;
}

} // namespace qxmgui
