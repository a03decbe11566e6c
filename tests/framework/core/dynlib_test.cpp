/*
 * Checks the loading of dynamic libraries at three levels: building the file name, the FDynLib
 * object that loads, looks up and unloads, and the host object that offers the same through a
 * reference-counted interface. A stub path object feeds the host object its file text. The cases
 * follow a library through its states, from never loaded through a failed load and a good one to
 * unloaded, and check that symbol lookup answers null whenever nothing is held.
 */
#include "FDynLib.h"
#include "FDynLibHostClass.h"
#include "FHostClassEntry.h"
#include "FMemoryAllocatorImp.h"
#include "IPath.h"
#include "ThreadTestSupport.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// A path object that only tells its full text.
class TextPath : public IPath {
public:
  explicit TextPath(const char* text) : text_(text) {}
  tresult queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  // The stub lives on the stack, so its count is a constant and release never destroys it.
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult getFullPath(char* buffer) override {
    // strncpy writes no terminator when the text fills its limit, so the last byte is set by hand.
    // The caller's buffer must hold kPathBufferSize bytes.
    std::strncpy(buffer, text_.c_str(), kPathBufferSize - 1);
    buffer[kPathBufferSize - 1] = 0;
    return kResultOk;
  }
  // The remaining path operations refuse, so a load can learn the file only through getFullPath.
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

TEST(DynLib, FileNameGetsTheExtensionUnlessItEndsInOpt) {
  struct Case {
    const char* name;
    const char* input;
    bool append;
    const char* file;
  } cases[] = {
      {"plain name", "effect", true, "effect.dll"},
      {"opt in capitals", "effect.OPT", true, "effect.OPT"},
      {"dll gets another", "effect.dll", true, "effect.dll.dll"},
      {"other extension", "effect.txt", true, "effect.txt.dll"},
      {"opt inside the name", "a.opt.x", true, "a.opt.x.dll"},
      {"short name", "pt", true, "pt.dll"},
      {"no append", "effect", false, "effect"},
      {"no append dll", "effect.dll", false, "effect.dll"},
  };
  // The .opt ending counts in either case, but only at the very end: a.opt.x still gets .dll. An
  // existing .dll is not recognised, so effect.dll becomes effect.dll.dll unless append is false.
  // The name pt is shorter than the ending it is compared with.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[FDynLib::kNameBufferSize];
    ASSERT_TRUE(FDynLib::makeFileName(c.input, c.append, ".dll", ".opt", out, sizeof(out)));
    EXPECT_STREQ(out, c.file);
  }
}

TEST(DynLib, NameTooLongForTheBufferLoadsNothing) {
  // With the terminator this takes kNameBufferSize - 3 bytes. Adding the four characters of .dll
  // makes it kNameBufferSize + 1, one byte too many.
  std::string longName(FDynLib::kNameBufferSize - 4, 'a'); // fits, but not with ".dll"
  char out[FDynLib::kNameBufferSize];
  EXPECT_FALSE(FDynLib::makeFileName(longName.c_str(), true, ".dll", ".opt", out, sizeof(out)));
  EXPECT_TRUE(FDynLib::makeFileName(longName.c_str(), false, ".dll", ".opt", out, sizeof(out)));
  FDynLib lib;
  EXPECT_FALSE(lib.load(std::string(FDynLib::kNameBufferSize + 10, 'b').c_str(), false));
  EXPECT_FALSE(lib.isLoaded());
}

TEST(DynLib, NeverLoadedAnswersNull) {
  FDynLib lib;
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_EQ(lib.getSymbol("anything"), nullptr);
  lib.unload(); // nothing to free
  EXPECT_FALSE(lib.load("no-such-library-qxm", true));
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_EQ(lib.getHandle(), nullptr);
  EXPECT_EQ(lib.getSymbol("anything"), nullptr);
}

TEST(DynLib, LoadsASystemLibraryAndFindsItsSymbol) {
  FDynLib lib;
  ASSERT_TRUE(lib.load(systemLibraryName(), false));
  EXPECT_TRUE(lib.isLoaded());
  EXPECT_NE(lib.getSymbol(systemLibrarySymbol()), nullptr);
  EXPECT_EQ(lib.getSymbol("NoSuchSymbolQxm"), nullptr);
  lib.unload();
  EXPECT_FALSE(lib.isLoaded());
  // After unloading, a symbol that was found before must answer null instead of an address in
  // freed code.
  EXPECT_EQ(lib.getSymbol(systemLibrarySymbol()), nullptr);
  lib.unload(); // once only
}

TEST(DynLibHostClass, HoldsAtMostOneLibrary) {
  FUnknown* unknown = FDynLibHostClass::create();
  ASSERT_NE(unknown, nullptr);
  // create() hands over one reference, which the last release in this test gives back.
  auto* library = static_cast<IDynamicLibrary*>(unknown);
  EXPECT_FALSE(library->isLoaded());
  EXPECT_EQ(library->getSymbol(systemLibrarySymbol()), nullptr);
  TextPath missing("/no/such/folder/library-qxm");
  EXPECT_EQ(library->load(&missing), kResultFalse);
  EXPECT_FALSE(library->isLoaded());
  TextPath system(systemLibraryName());
  EXPECT_EQ(library->load(&system), kResultOk); // a failed load leaves room for another
  EXPECT_TRUE(library->isLoaded());
  EXPECT_NE(library->getSymbol(systemLibrarySymbol()), nullptr);
  EXPECT_EQ(library->load(&system), kLibraryAlreadyHeld);
  EXPECT_TRUE(library->isLoaded());
  // Even a null path gets the already-held answer, so the check for a held library comes before
  // any use of the path.
  EXPECT_EQ(library->load(nullptr), kLibraryAlreadyHeld);
  void* again = nullptr;
  // A successful query adds a reference, and the release below balances it so that the final count
  // can reach 0.
  EXPECT_EQ(library->queryInterface(IID_IDynamicLibrary.data(), &again), kResultOk);
  EXPECT_EQ(again, library);
  library->release();
  // The object is borrowed: it is never released here, and the final release still answers 0, so
  // this lookup leaves no reference behind.
  CmObject* object = CmObjectFromUnknown(library, "CmObject");
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->getClassName(), "CmObject");
  EXPECT_EQ(library->release(), 0); // the last reference unloads and frees it
}

// The pending registrations run once per program: both host classes are checked here.
TEST(HostClasses, LibraryAndAllocatorAreOfferedByTheirIds) {
  // Pins the id word by word, since the creation below finds the class by this value.
  EXPECT_EQ(IID_IDynamicLibrary.getLong1(), 0x77A13DE6u);
  EXPECT_EQ(IID_IDynamicLibrary.getLong2(), 0x5D2A4653u);
  EXPECT_EQ(IID_IDynamicLibrary.getLong3(), 0x9C0E58C1u);
  EXPECT_EQ(IID_IDynamicLibrary.getLong4(), 0xE1102A6Au);
  // Must come before createObject, which can only find classes whose registration has run.
  FHostClassInit::runPending(); // once per program; the entries stay for the program's life
  FUnknown* made = FHostClasses::createObject(IID_IDynamicLibrary);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(static_cast<IDynamicLibrary*>(made)->isLoaded());
  // Each library object belongs to its caller, so one release ends it. The allocator below is the
  // one shared instance and is not released.
  EXPECT_EQ(made->release(), 0);
  EXPECT_EQ(FHostClasses::createObject(IID_IMemoryAllocator),
            static_cast<FUnknown*>(&FMemoryAllocatorImp::instance()));
}
