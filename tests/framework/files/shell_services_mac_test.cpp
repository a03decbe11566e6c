// Mac document hand-off, reveal and application launch: the system's default opener and
// file browser are the recording program, named through the environment; without them the
// requests fail and say so. Volume news from a fake mount table.
#include "CoreServices/LaunchServices.h"
#include "DiskArbitration/DiskArbitration.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNApplicationPath.h"
#include "FNFileSystem.h"
#include "FNProcessPath.h"
#include "ShellServicesTestSupport.h"
#include "TempFolder.h"
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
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

namespace {
// Records the volume messages and their root folders (without a trailing separator).
class MountListener : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    CmObject* root = message.getObject("kRootPath");
    std::string text = root && root->isTypeOf("FNPath")
                           ? static_cast<FNPath*>(root)->getNativePath().text()
                           : "(none)";
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    seen.push_back(std::to_string(message.getId()) + " " + text);
    return 1;
  }
  std::vector<std::string> seen;
};

// A mount table in the kernel's format with the mount points given (escaped as it escapes).
void writeMounts(const std::string& file, const std::vector<std::string>& points) {
  std::ofstream table(file);
  int id = 20;
  for (const std::string& p : points) {
    table << id << " 1 0:" << id << " / " << p << " rw,relatime shared:1 - ext4 /dev/x rw\n";
    ++id;
  }
}

// The change reaches the file system on the main thread, which then posts to the listeners:
// two deliveries.
void deliver() {
  gMessenger->flush();
  gMessenger->flush();
}

class FakeMounts {
public:
  FakeMounts() : table_(folder_.file("mountinfo")) {
    writeMounts(table_, {"/", "/proc", "/mnt/data"});
    setEnvironment("QXM_MOUNT_TABLE", table_.c_str());
  }
  ~FakeMounts() { setEnvironment("QXM_MOUNT_TABLE", nullptr); }
  void write(const std::vector<std::string>& points) { writeMounts(table_, points); }

private:
  testsupport::TempFolder folder_{"mounts"};
  std::string table_;
};
} // namespace

TEST(VolumeNotificationsMac, MountsAndUnmountsReachTheListeners) {
  struct Case {
    const char* name;
    std::vector<std::string> table;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"nothing changed", {"/", "/proc", "/mnt/data"}, {}},
      {"a volume arrives (blanks are escaped in the table)",
       {"/", "/proc", "/mnt/data", "/media/usb\\040stick"},
       {"3000 /media/usb stick"}},
      {"one leaves, two arrive: removals first, arrivals by name",
       {"/", "/proc", "/media/usb\\040stick", "/media/b", "/media/a"},
       {"3001 /mnt/data", "3000 /media/a", "3000 /media/b"}},
  };
  FakeMounts mounts;
  FNFileSystem& fs = FNFileSystem::global();
  MountListener listener;
  ASSERT_TRUE(fs.addListener(&listener));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listener.seen.clear();
    mounts.write(c.table);
    QxmDACheckMounts();
    deliver();
    EXPECT_EQ(listener.seen, c.seen);
  }
  // The session goes with the last listener: later changes tell nobody.
  ASSERT_TRUE(fs.removeListener(&listener));
  listener.seen.clear();
  mounts.write({"/"});
  QxmDACheckMounts();
  deliver();
  EXPECT_TRUE(listener.seen.empty());
}

TEST(VolumeNotificationsMac, TheWatcherNoticesAChangeByItself) {
  FakeMounts mounts;
  FNFileSystem& fs = FNFileSystem::global();
  MountListener listener;
  ASSERT_TRUE(fs.addListener(&listener));
  mounts.write({"/", "/proc", "/mnt/data", "/Volumes/Backup"});
  // Waits (bounded) for the watcher thread's report to be posted.
  for (int i = 0; i < 500 && listener.seen.empty(); ++i) {
    gMessenger->flush();
    if (listener.seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fs.removeListener(&listener);
  EXPECT_EQ(listener.seen, std::vector<std::string>{"3000 /Volumes/Backup"});
}
