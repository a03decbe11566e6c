// The shared components folder on Windows: "Marnovask\Shared Components" in the common
// program files folder, unless the machine's setting "Software\Marnovask\Shared
// Components\Path" names another. The setting is only read: the registry never writes the
// machine-wide key.
#include "FComponentRegistry.h"
#include "FNPath.h"
#include "FRegistry.h"
#include <new>
#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

void FComponentRegistry::collectPlatformSharedFolders(CmContainer& folders) const {
  FString base;
  char common[MAX_PATH] = {0};
  if (SHGetSpecialFolderPathA(nullptr, common, CSIDL_PROGRAM_FILES_COMMON, FALSE))
    base = common;
  else
    FRegistry().readString(
        FRegistry::kLocalMachine,
        FPath("Software\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir", FPath::kFile), base);
  if (!base.isEmpty()) base += "\\Marnovask\\Shared Components";
  FString chosen;
  if (FRegistry().readString(FRegistry::kLocalMachine,
                             FPath("Software\\Marnovask\\Shared Components\\Path", FPath::kFile),
                             chosen) &&
      !chosen.isEmpty())
    base = chosen;
  if (base.isEmpty()) return;
  FNPath* folder = new (std::nothrow) FNPath(base.text(), FPath::kFolder);
  if (folder && !folders.add(folder)) folder->release();
}
