// Mac document hand-off, reveal and application launch: the system's default opener and
// file browser are the recording program, named through the environment; without them the
// requests fail and say so.
#include "CoreServices/LaunchServices.h"
#include "FNApplicationPath.h"
#include "FNFileSystem.h"
#include "FNProcessPath.h"
#include "ShellServicesTestSupport.h"
#include "TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using shelltest::readRecord;
using shelltest::setEnvironment;
using shelltest::waitForFile;

namespace {
class Handlers {
public:
  Handlers() : record_(folder_.file("record")) {
    setEnvironment("QXM_RECORD_ARGUMENTS", record_.c_str());
  }
  ~Handlers() {
    for (const char* name :
         {"QXM_RECORD_ARGUMENTS", "QXM_RECORD_STAY_MS", "QXM_DOCUMENT_OPENER", "QXM_FILE_BROWSER"})
      setEnvironment(name, nullptr);
  }
  std::string document(const char* name) {
    const std::string path = folder_.file(name);
    std::ofstream(path) << "text";
    return path;
  }
  const std::string& record() const { return record_; }
  testsupport::TempFolder& folder() { return folder_; }

private:
  testsupport::TempFolder folder_{"launch"};
  std::string record_;
};
} // namespace

TEST(ShellOpenFileMac, WithoutAnApplicationTheDefaultOpenerGetsTheDocument) {
  Handlers handlers;
  const std::string document = handlers.document("notes with blanks.txt");
  FNPath path(document.c_str(), FPath::kFile);
  // No program is associated with documents: nothing opens, and the answer says so.
  EXPECT_FALSE(ShellOpenFile(nullptr, path));
  setEnvironment("QXM_DOCUMENT_OPENER", shelltest::recorderPath().c_str());
  ASSERT_TRUE(ShellOpenFile(nullptr, path));
  ASSERT_TRUE(waitForFile(handlers.record()));
  EXPECT_EQ(readRecord(handlers.record()), std::vector<std::string>{document});
}

TEST(ShellOpenFileMac, AMissingDocumentOpensNothing) {
  Handlers handlers;
  setEnvironment("QXM_DOCUMENT_OPENER", shelltest::recorderPath().c_str());
  FNPath missing(handlers.folder().file("gone.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(ShellOpenFile(nullptr, missing));
  EXPECT_FALSE(ShellOpenFile(shelltest::recorderPath().c_str(), missing));
}

TEST(ShellRevealFileMac, TheFileBrowserShowsTheItemAndComesForward) {
  struct Case {
    const char* name;
    bool folder;
  };
  const Case cases[] = {{"file", false}, {"folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handlers handlers;
    std::string item = handlers.document("shown.txt");
    if (c.folder) item = handlers.folder().text("");
    FNPath path(item.c_str(), c.folder ? FPath::kFolder : FPath::kFile);
    const std::string native = path.getNativePath().text();
    // No file browser runs: the request fails.
    EXPECT_FALSE(ShellRevealFile(path));
    setEnvironment("QXM_FILE_BROWSER", shelltest::recorderPath().c_str());
    ASSERT_TRUE(FNFileSystem::global().revealInExplorer(&path));
    ASSERT_TRUE(waitForFile(handlers.record()));
    EXPECT_EQ(readRecord(handlers.record()), std::vector<std::string>{native});
  }
}

TEST(ApplicationPathMac, ActivatingUsesTheRunningInstance) {
  Handlers handlers;
  setEnvironment("QXM_RECORD_STAY_MS", "60000");
  FNApplicationPath* app =
      new FNApplicationPath(FNPath(shelltest::recorderPath().c_str(), FPath::kFile));
  EXPECT_EQ(app->getProcessNumber(), 0u);
  ASSERT_TRUE(app->launch());
  const int64 pid = static_cast<int64>(app->getProcessNumber() & 0xFFFFFFFFu);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(waitForFile(handlers.record()));
  EXPECT_TRUE(app->activateOrLaunch());
  EXPECT_EQ(QxmShimFrontProcessId(), pid);
  EXPECT_EQ(QxmShimLastLaunchedProcessId(), pid);
  EXPECT_EQ(app->bringToFront(), 0);
  // Once it has ended, activating launches it again.
  shelltest::killProcess(pid);
  EXPECT_TRUE(app->activateOrLaunch());
  const int64 second = static_cast<int64>(app->getProcessNumber() & 0xFFFFFFFFu);
  EXPECT_NE(second, pid);
  EXPECT_TRUE(shelltest::processRuns(second));
  app->release();
  // The application path going does not end the application.
  EXPECT_TRUE(shelltest::processRuns(second));
  shelltest::killProcess(second);
}

TEST(ApplicationPathMac, AMissingApplicationFails) {
  Handlers handlers;
  FNApplicationPath* app =
      new FNApplicationPath(FNPath(handlers.folder().file("no app").c_str(), FPath::kFile));
  EXPECT_FALSE(app->launch());
  EXPECT_FALSE(app->activateOrLaunch());
  EXPECT_NE(app->bringToFront(), 0);
  app->release();
}
