// The plug-in library's exported entry and, in the Windows builds, the module handle
// kept by the library-load notification (the editor toolkit's Windows layer reads it).
#pragma once

#include "qxmeffect.h"

#if defined(_WIN32)
#define QXM_EXPORT extern "C" __declspec(dllexport)
#else
#define QXM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QXM_EXPORT AEffect* QXMCALLBACK QXMPluginMain(HostCallback callback);

#if defined(_WIN32)
// The module handle of this plug-in library (an HINSTANCE).
extern void* hInstance;
#endif
