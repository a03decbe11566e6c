// Mac bodies of the shell services: revealing goes to the Finder. Volume news reach the
// listeners only through notifyVolumeChange: the native build has no device window.
#include "FNApplicationPath.h"
#include "FNFileSystem.h"

bool FNFileSystem::openDeviceWindow() { return true; }

void FNFileSystem::closeDeviceWindow() {}

bool FNFileSystem::revealNative(FNPath* path, bool) { return ShellRevealFile(*path); }
