// Windows: the shared components folder is the common program files folder's
// "Marnovask\Shared Components" (or the machine's setting for it), and the registry never
// writes that setting.
#include "FComponentRegistry.h"
#include "FNPath.h"
#include "FRegistry.h"
#include "ModuleTestSupport.h"
#include <shlobj.h>
#include <windows.h>

using moduletest::ModuleFolderTest;

TEST_F(ModuleFolderTest, TheSharedFolderIsReadNeverWrittenToTheMachine) {
  const FPath setting("Software\\Marnovask\\Shared Components\\Path", FPath::kFile);
  FRegistry registryStore;
  registryStore.deleteValue(FRegistry::kLocalMachine, setting);
  EXPECT_EQ(registry->scanSharedComponents(), 0);
  FString stored;
  EXPECT_FALSE(registryStore.readString(FRegistry::kLocalMachine, setting, stored));
  char common[MAX_PATH] = {0};
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, common, CSIDL_PROGRAM_FILES_COMMON, FALSE));
  // The shared folder counts among the module folders.
  const std::string inShared = std::string(common) + "\\Marnovask\\Shared Components\\M.dll";
  FNPath module(inShared.c_str(), FPath::kFile);
  EXPECT_TRUE(registry->isInsideModuleFolders(&module));
}
