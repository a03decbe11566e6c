// The native build offers no platform file dialog: only the host's selector serves.
#include "CFileSelector.h"

int32 CFileSelector::showPlatformDialog(QxmFileSelect* /*record*/) { return 0; }
