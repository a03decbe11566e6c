// Programs started with an argument vector (every argument arrives as given, no shell sees
// them), started programs outliving the object that started them, documents handed to an
// application, and volume news posted to the file system's listeners.
#include "FFileType.h"
#include "FMessage.h"
#include "FMessenger.h"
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
// Points the recorder at a file of the test's folder; forgets it at the end.
class Recording {
public:
  // The environment is set here because a recorder started later inherits it; launching before
  // this object exists would leave no record to read.
  Recording() : record_(folder_.file("record")) {
    setEnvironment("QXM_RECORD_ARGUMENTS", record_.c_str());
  }
  // The stay time is set by single tests, not by the constructor, yet it is cleared here too, so a
  // recorder of a later test does not linger for 60 seconds.
  ~Recording() {
    setEnvironment("QXM_RECORD_ARGUMENTS", nullptr);
    setEnvironment("QXM_RECORD_STAY_MS", nullptr);
  }
  const std::string& record() const { return record_; }
  testsupport::TempFolder& folder() { return folder_; }

private:
  // Must stay declared before record_: members are built in declaration order, and the constructor
  // asks this folder for the record's path.
  testsupport::TempFolder folder_{"shell"};
  std::string record_;
};

// Hands over a new path object that the caller ends with release(). It does not start the program.
FNProcessPath* recorder() {
  return new FNProcessPath(FNPath(shelltest::recorderPath().c_str(), FPath::kFile));
}

// Keeps the message ids and the root texts in two lists that grow together, so entry i of both
// belongs to the same message. A message without an FNPath under its root key adds "(none)"
// instead of being skipped.
class VolumeListener : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    ids.push_back(message.getId());
    CmObject* root = message.getObject("kRootPath");
    // The type is tested before the cast because the message hands out a plain CmObject.
    roots.push_back(root && root->isTypeOf("FNPath")
                        ? std::string(static_cast<FNPath*>(root)->getNativePath().text())
                        : std::string("(none)"));
    return 1;
  }
  std::vector<uint32> ids;
  std::vector<std::string> roots;
};
} // namespace

TEST(ProcessPath, EveryArgumentArrivesAsGiven) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  // The quote and backslash rows are the ones a joined command line gets wrong: a backslash before
  // a quote, or at the end of an argument, changes meaning if it is not escaped. The empty
  // argument would vanish if arguments were merely joined with blanks.
  const Case cases[] = {
      {"none", {}},
      {"plain words", {"alpha", "beta"}},
      {"blanks inside", {"two words", " leading", "trailing "}},
      {"quotes inside", {"say \"hi\"", "\"", "a\"b"}},
      {"backslashes", {"C:\\folder\\", "a\\\\\"b", "\\\\server\\share"}},
      {"empty argument", {"", "after empty"}},
      {"shell characters",
       {"; echo injected", "$(echo injected)", "`echo`", "a|b", "x && y", "%PATH%", "*", "<in",
        ">out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so waitForFile waits for this case's record and not for one left by
    // the case before.
    Recording recording;
    std::vector<const char*> argv;
    // The pointers borrow from c.arguments, which stays unchanged until the launch is over.
    for (const std::string& a : c.arguments) argv.push_back(a.c_str());
    FNProcessPath* program = recorder();
    ASSERT_TRUE(program->launch(argv.data(), static_cast<int32>(argv.size())));
    EXPECT_EQ(program->waitForExit(60000), 0);
    ASSERT_TRUE(waitForFile(recording.record()));
    EXPECT_EQ(readRecord(recording.record()), c.arguments);
    program->release();
  }
}

// The object that started a program goes: the program runs on.
TEST(ProcessPath, AStartedProgramOutlivesItsPath) {
  Recording recording;
  // Set before the launch, since a program gets its environment when it starts. The long stay
  // matters: a recorder that ended by itself would make the check after release() fail for the
  // wrong reason.
  setEnvironment("QXM_RECORD_STAY_MS", "60000");
  FNProcessPath* program = recorder();
  ASSERT_TRUE(program->launch());
  // Read now, because the object is gone by the time the process is looked up.
  const int64 pid = program->getProcessId();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(waitForFile(recording.record()));
  program->release();
  EXPECT_TRUE(shelltest::processRuns(pid));
  // Nobody else holds the program any more, so the test ends it itself.
  shelltest::killProcess(pid);
}

TEST(ProcessPath, StopEndsTheStartedProgram) {
  Recording recording;
  setEnvironment("QXM_RECORD_STAY_MS", "60000");
  FNProcessPath* program = recorder();
  ASSERT_TRUE(program->launch());
  ASSERT_TRUE(waitForFile(recording.record()));
  EXPECT_TRUE(program->isRunning());
  // A second start while the first runs would lose the first.
  EXPECT_FALSE(program->launch());
  EXPECT_TRUE(program->stop());
  EXPECT_FALSE(program->isRunning());
  // With nothing left to stop, a second stop answers false and not success.
  EXPECT_FALSE(program->stop());
  program->release();
}

TEST(ProcessPath, AMissingProgramDoesNotStart) {
  testsupport::TempFolder folder("shell");
  FNProcessPath* program =
      new FNProcessPath(FNPath(folder.file("no such program").c_str(), FPath::kFile));
  EXPECT_FALSE(program->launch());
  EXPECT_EQ(program->getProcessId(), 0);
  EXPECT_FALSE(program->isRunning());
  EXPECT_FALSE(program->activate());
  const char* bad[] = {nullptr};
  EXPECT_FALSE(program->launch(bad, 1));
  program->release();
}

TEST(ShellOpenFile, TheApplicationGetsTheDocumentAsOneArgument) {
  Recording recording;
  // The apostrophe, semicolon, blanks and $(x) would be split or expanded by a shell; the record
  // must hold the whole path as one argument.
  const std::string document = recording.folder().file("my doc's; $(x) file.txt");
  std::ofstream(document) << "text";
  ASSERT_TRUE(
      ShellOpenFile(shelltest::recorderPath().c_str(), FNPath(document.c_str(), FPath::kFile)));
  ASSERT_TRUE(waitForFile(recording.record()));
  EXPECT_EQ(readRecord(recording.record()), std::vector<std::string>{document});
}

TEST(ShellOpenFile, AnApplicationThatDoesNotExistOpensNothing) {
  Recording recording;
  const std::string document = recording.folder().file("doc.txt");
  // The document does exist, so the failure can come only from the missing application.
  std::ofstream(document) << "text";
  const std::string missing = recording.folder().file("no editor");
  EXPECT_FALSE(ShellOpenFile(missing.c_str(), FNPath(document.c_str(), FPath::kFile)));
}

TEST(RevealInExplorer, AMissingPathIsNotShown) {
  testsupport::TempFolder folder("shell");
  FNPath file(folder.file("missing.txt").c_str(), FPath::kFile);
  FNPath dir(folder.file("missing folder").c_str(), FPath::kFolder);
  EXPECT_FALSE(FNFileSystem::global().revealInExplorer(&file));
  EXPECT_FALSE(FNFileSystem::global().revealInExplorer(&dir));
  EXPECT_FALSE(FNFileSystem::global().revealInExplorer(nullptr));
}

// Follows volume news from the call to the listeners: notifyVolumeChange accepts or refuses the
// event, the accepted ones wait in the messenger, and flush() delivers them in order. Both
// listeners must see the same two messages, the arrival with its root and the removal without one.
TEST(VolumeNotifications, ListenersArePostedArrivalsAndRemovals) {
  FNFileSystem& fs = FNFileSystem::global();
  VolumeListener first, second;
  ASSERT_TRUE(fs.addListener(&first));
  ASSERT_TRUE(fs.addListener(&second));
  EXPECT_EQ(fs.countListeners(), 2);
  testsupport::TempFolder folder("volume");
  FNPath* root = new FNPath(folder.text().c_str(), FPath::kFolder);
  EXPECT_TRUE(fs.notifyVolumeChange(FNFileSystem::kVolumeArrived, root));
  // The posted copies keep their own path.
  const std::string rootText = root->getNativePath().text();
  root->release();
  EXPECT_TRUE(fs.notifyVolumeChange(FNFileSystem::kVolumeRemoved, nullptr));
  // An id other than the two volume events is refused and posts nothing, which the lists of
  // exactly two ids confirm below.
  EXPECT_FALSE(fs.notifyVolumeChange(3002, nullptr));
  gMessenger->flush();
  for (VolumeListener* l : {&first, &second}) {
    EXPECT_EQ(l->ids, (std::vector<uint32>{3000, 3001}));
    EXPECT_EQ(l->roots, (std::vector<std::string>{rootText, "(none)"}));
  }
  EXPECT_TRUE(fs.removeListener(&first));
  EXPECT_FALSE(fs.removeListener(&first));
  EXPECT_TRUE(fs.notifyVolumeChange(FNFileSystem::kVolumeArrived, nullptr));
  gMessenger->flush();
  // The removed listener stays at its two messages while the other one gets the third.
  EXPECT_EQ(first.ids.size(), 2u);
  EXPECT_EQ(second.ids.size(), 3u);
  EXPECT_TRUE(fs.removeListener(&second));
  // The file system object is shared by the whole program, and the listeners live on this stack,
  // so both must be out before the test returns.
  EXPECT_EQ(fs.countListeners(), 0);
}

// The extension goes into the key between a dot and a closing quote. An empty one leaves the dot
// alone, so types without an extension share the key with ".".
TEST(FileSelectorData, TheRememberedFolderKeyNamesTheExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* key;
  };
  const Case cases[] = {{"xml", "xml", "Default Path for \".xml\" Files"},
                        {"three letters", "bin", "Default Path for \".bin\" Files"},
                        {"no extension", "", "Default Path for \".\" Files"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFileType type("Some File", "TEXT", c.extension, c.extension, nullptr);
    EXPECT_STREQ(FNFileSystem::selectorFolderKey(type).text(), c.key);
  }
}
