// The Mac form's second entry name: the same body as QXMPluginMain.
#include "qxmpluginmain.h"

QXM_EXPORT AEffect* main_macho(HostCallback callback) { return QXMPluginMain(callback); }
