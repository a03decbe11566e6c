#pragma once
// Shared pieces of the Mac platform layer: the plug-in bundle the bitmaps load from, the
// process-wide generic RGB colour space, the process-unique names of the run-time classes
// and the installation of the layer's factory.

#include "CoreFoundation/CoreFoundation.h"
#include "CoreGraphics/CoreGraphics.h"
#include "objc/runtime.h"

#include <string>

namespace qxmgui {

// The plug-in's bundle, set by the editor base while an editor exists; null otherwise.
extern CFBundleRef gBundleRef;

// Created once, kept until the process ends.
CGColorSpaceRef GetGenericRGBColorSpace();

// The first free name of baseName, baseName_1, baseName_2, ... in the process.
std::string uniqueClassName(const char* baseName);
// A registered run-time class of a unique name derived from baseName, subclassing the named
// system class; null when the runtime refuses.
Class makeRuntimeClass(const char* baseName, const char* superclassName);

// Installs the Mac layer's factory (idempotent).
void installMacPlatform();

} // namespace qxmgui
