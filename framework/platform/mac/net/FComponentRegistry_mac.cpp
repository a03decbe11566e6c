// The shared components folders on the Mac: "Marnovask/Components" in the Application
// Support folder of the local domain, then of the user's, each when it exists.
#include "CoreServices/Files.h"
#include "FComponentRegistry.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <new>

void FComponentRegistry::collectPlatformSharedFolders(CmContainer& folders) const {
  const int16_t domains[] = {kLocalDomain, kUserDomain};
  for (int16_t domain : domains) {
    FSRef support;
    if (FSFindFolder(domain, kApplicationSupportFolderType, false, &support) != noErr) continue;
    UInt8 text[FNPath::kNativeBufferSize] = {};
    if (FSRefMakePath(&support, text, sizeof text) != noErr) continue;
    FNPath* folder = new (std::nothrow) FNPath(reinterpret_cast<const char*>(text), FPath::kFolder);
    if (!folder) continue;
    folder->descend("Marnovask", FPath::kFolder);
    folder->descend("Components", FPath::kFolder);
    if (!FNFileSystem::global().isFolder(folder) || !folders.add(folder)) folder->release();
  }
}
