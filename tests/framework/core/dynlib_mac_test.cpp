// The Mac's libraries: a bundle folder loads as a bundle (its functions found by name), a
// plain name as an image from the application's code folder or its Application Support
// folder, and a bundle held elsewhere keeps its code when a library lets it go.
#include "CoreFoundation/CFMore.h"
#include "FDynLib.h"
#include "FDynLibHostClass.h"
#include "FNPath.h"
#include "IPath.h"
#include "TempFolder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {
// A test module's bundle as the build lays it out, and its code.
std::string builtBundle() {
  FString program;
  FNPath::getLocationFolder(FNPath::kProgramFolder, program);
  return std::string(program.text()) + "/test_modules/Alpha.bundle";
}

class MacLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(builtBundle()));
    fs::create_directories(folder.at("MacOS"));
    fs::create_directories(folder.at("Support"));
    FDynLib::setImageFolders(folder.text("MacOS").c_str(), folder.text("Support").c_str());
  }
  void TearDown() override { FDynLib::setImageFolders("", ""); }
  // A plain copy of the bundle's code under a name in one of the two folders.
  void placeImage(const char* where, const char* name) {
    fs::copy_file(builtBundle() + "/Contents/MacOS/Alpha",
                  folder.at(std::string(where) + "/" + name));
  }
  testsupport::TempFolder folder{"maclibrary"};
};

class NamedPath final : public IPath {
public:
  explicit NamedPath(std::string text) : text_(std::move(text)) {}
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult getFullPath(char* buffer) override {
    std::strncpy(buffer, text_.c_str(), kPathBufferSize - 1);
    buffer[kPathBufferSize - 1] = 0;
    return kResultOk;
  }
  tresult setFullPath(const char*, int32) override { return kNotImplemented; }
  tresult setName(const char*) override { return kNotImplemented; }
  tresult getName(char*) override { return kNotImplemented; }
  tresult getFolder(char*) override { return kNotImplemented; }
  tresult getKind(int32*) override { return kNotImplemented; }
  tresult descend(const char*, int32) override { return kNotImplemented; }
  tresult ascend() override { return kNotImplemented; }

private:
  std::string text_;
};
} // namespace

TEST_F(MacLibraryTest, ABundleFolderLoadsAsABundle) {
  struct Case {
    const char* name;
    std::string path;
    bool append;
  };
  const std::string bundle = builtBundle();
  const Case cases[] = {{"the bundle's path", bundle, false},
                        {"without its extension", bundle.substr(0, bundle.size() - 7), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDynLib lib;
    ASSERT_TRUE(lib.load(c.path.c_str(), c.append));
    EXPECT_TRUE(lib.isBundle());
    // Found by its name, without a leading underscore.
    EXPECT_NE(lib.getSymbol("GetPluginFactory"), nullptr);
    EXPECT_EQ(lib.getSymbol("_GetPluginFactory"), nullptr);
    lib.unload();
  }
}

TEST_F(MacLibraryTest, APlainNameIsLookedForInTheApplicationsFolders) {
  placeImage("MacOS", "Code.dylib");
  placeImage("Support", "Helper.dylib");
  struct Case {
    const char* name;
    const char* library;
    bool append;
    bool loads;
  };
  const Case cases[] = {
      {"in the code folder", "Code", true, true},
      {"in the code folder, named whole", "Code.dylib", false, true},
      {"in the support folder", "Helper", true, true},
      {"nowhere", "Nothing", true, false},
      {"a path is no plain name", "/tmp/Code.dylib", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDynLib lib;
    EXPECT_EQ(lib.load(c.library, c.append), c.loads);
    if (!c.loads) continue;
    EXPECT_FALSE(lib.isBundle());
    EXPECT_NE(lib.getSymbol("GetPluginFactory"), nullptr);
    lib.unload();
  }
}

TEST_F(MacLibraryTest, AHostObjectAnswersTheMacsCodes) {
  FUnknown* made = FDynLibHostClass::create();
  ASSERT_NE(made, nullptr);
  auto* library = static_cast<IDynamicLibrary*>(made);
  NamedPath nothing("Nothing");
  EXPECT_EQ(library->load(&nothing), kResultFalse);
  NamedPath bundle(builtBundle());
  ASSERT_EQ(library->load(&bundle), kResultOk);
  EXPECT_EQ(library->load(&bundle), 4);
  EXPECT_EQ(kLibraryAlreadyHeld, 4);
  EXPECT_EQ(made->release(), 0);
}

TEST_F(MacLibraryTest, ABundleHeldElsewhereKeepsItsCode) {
  CFStringRef text =
      CFStringCreateWithCString(nullptr, builtBundle().c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
  CFBundleRef held = CFBundleCreate(nullptr, url);
  CFRelease(url);
  CFRelease(text);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(CFBundleLoadExecutable(held));
  {
    FDynLib lib;
    ASSERT_TRUE(lib.load(builtBundle().c_str(), false));
    // One bundle per folder: the library holds the same one.
    EXPECT_EQ(lib.getHandle(), static_cast<const void*>(held));
    lib.unload();
  }
  EXPECT_TRUE(CFBundleIsExecutableLoaded(held));
  CFBundleUnloadExecutable(held);
  CFRelease(held);
  // Alone, the library unloads the bundle's code.
  FDynLib lib;
  ASSERT_TRUE(lib.load(builtBundle().c_str(), false));
  CFBundleRef own = static_cast<CFBundleRef>(lib.getHandle());
  CFRetain(own);
  lib.unload();
  EXPECT_TRUE(CFBundleIsExecutableLoaded(own));
  CFRelease(own);
}
