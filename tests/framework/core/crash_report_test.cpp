/*
 * Checks the crash report's text functions, its behaviour when a thread faults, and the installing
 * and removing of its handler. The thread tests send the log to a temporary folder and replace the
 * notice with a counter whose answer the test chooses. A thread then faults a set number of times,
 * is run again after each fault and finally returns; only after its end are the runs, notices and
 * log entries compared. Program path, notice function and suppression are shared static state of
 * FCrashReport, so tests that change them have to put them back.
 */
#include "FCrashReport.h"
#include "FEvent.h"
#include "FThread.h"
#include "TempFolder.h"
#include "ThreadTestSupport.h"
#include <atomic>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <string>

namespace {
// Atomic because the notice may be raised on another thread than the one that reads the count.
std::atomic<int> gNotices{0};
// The answer given to each notice: true stands for OK, false for Cancel, which suppresses the
// reports that follow.
bool gNoticeAnswer = true;
std::string gLastNotice;
bool countingNotice(const char* text) {
  gNotices.fetch_add(1);
  gLastNotice = text;
  return gNoticeAnswer;
}

// Points the report at a fresh folder and counts notices instead of showing them.
struct ReportFixture : ::testing::Test {
  void SetUp() override {
    temp = std::make_unique<testsupport::TempFolder>("crash");
    folder = temp->folderText();
    // The old path has to be read before it is replaced, as TearDown gives it back.
    savedProgram = FCrashReport::getProgramPath();
    // The program itself need not exist: its path only decides where the log goes, here to
    // Plexcart.LOG in the fresh folder.
    FCrashReport::setProgramPath((folder + "Plexcart.exe").c_str());
    logPath = folder + "Plexcart.LOG";
    FCrashReport::setNoticeFunction(countingNotice);
    // A Cancel answer outlives the thread that caused it, so suppression is cleared before and
    // after each test; otherwise later tests would see no reports.
    FCrashReport::setReportsSuppressed(false);
    gNotices = 0;
    gNoticeAnswer = true;
  }
  void TearDown() override {
    FCrashReport::setNoticeFunction(nullptr);
    FCrashReport::setReportsSuppressed(false);
    FCrashReport::setProgramPath(savedProgram.c_str());
    removeFile(logPath);
  }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder, logPath, savedProgram;
};

// Faults in its first runs, then returns; counts how often run began.
class FaultingThread : public FThread {
public:
  enum Fault { kAccess, kBreak };
  FaultingThread(Fault fault, int faults) : fault_(fault), faults_(faults) {}
  int32 run() override {
    // The run is counted before the fault, because a faulting run does not reach the code after
    // it. With three faults, n is 0, 1 and 2 for the faulting runs and 3 for the one that returns,
    // so runs ends at 4.
    int n = runs.fetch_add(1);
    if (n < faults_) {
      if (fault_ == kAccess)
        causeAccessViolation();
      else
        causeBreakpoint();
    }
    return 3;
  }
  std::atomic<int> runs{0};

private:
  Fault fault_;
  int faults_;
};

// The search goes on one character after each hit, so overlapping pieces count too: "aa" is found
// twice in "aaa".
int countOf(const std::string& text, const char* piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}
} // namespace

TEST(CrashReport, LogPathFollowsTheProgramPath) {
  // An extension of three or more letters is replaced, a shorter one is kept and ".LOG" added, so
  // "tool.ex" becomes "tool.ex.LOG". Only a dot after the last separator counts, whether that is a
  // slash or a backslash.
  struct Case {
    const char* name;
    const char* program;
    const char* log;
  } cases[] = {
      {"windows program", "D:\\Tools\\Plexcart.exe", "D:\\Tools\\Plexcart.LOG"},
      {"long extension", "/opt/tool/run.binary", "/opt/tool/run.LOG"},
      // fault pinned: a short or missing extension left the name unchanged, so the report went into the program file
      {"no extension", "/opt/tool/plexcart", "/opt/tool/plexcart.LOG"},
      {"two-letter extension", "C:\\a\\tool.ex", "C:\\a\\tool.ex.LOG"},
      // fault pinned: a dot in a folder name cut the path inside the folder name
      {"dot in folder", "C:\\my.tools\\plexcart", "C:\\my.tools\\plexcart.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[300];
    ASSERT_TRUE(FCrashReport::makeLogPath(c.program, out, sizeof(out)));
    EXPECT_STREQ(out, c.log);
  }
  // The log path needs 21 characters and its terminator, so eight bytes cannot hold it; the answer
  // is then false, not a shortened path.
  char tiny[8];
  EXPECT_FALSE(FCrashReport::makeLogPath("D:\\Tools\\Plexcart.exe", tiny, sizeof(tiny)));
}

TEST(CrashReport, ExceptionNamesFollowTheTable) {
  struct Case {
    uint32 code;
    const char* name;
  } cases[] = {{0x80000001u, "GUARD_PAGE"},
               {0x80000002u, "DATATYPE_MISALIGNMENT"},
               {0x80000003u, "BREAKPOINT"},
               {0x80000004u, "SINGLE_STEP"},
               {0xC0000005u, "ACCESS_VIOLATION"},
               {0xC0000006u, "IN_PAGE_ERROR"},
               {0xC0000008u, "INVALID_HANDLE"},
               {0xC000001Du, "ILLEGAL_INSTRUCTION"},
               {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
               {0xC0000026u, "INVALID_DISPOSITION"},
               {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
               {0xC000008Du, "FLT_DENORMAL_OPERAND"},
               {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
               {0xC000008Fu, "FLT_INEXACT_RESULT"},
               {0xC0000090u, "FLT_INVALID_OPERATION"},
               {0xC0000091u, "FLT_OVERFLOW"},
               {0xC0000092u, "FLT_STACK_CHECK"},
               {0xC0000093u, "FLT_UNDERFLOW"},
               {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
               {0xC0000095u, "INT_OVERFLOW"},
               {0xC0000096u, "PRIV_INSTRUCTION"},
               {0xC00000FDu, "STACK_OVERFLOW"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(FCrashReport::exceptionName(c.code), nullptr);
    EXPECT_STREQ(FCrashReport::exceptionName(c.code), c.name);
  }
  // This code lies between two listed ones, which shows that names are matched exactly and not by
  // range. Callers have to expect null for an unlisted code.
  EXPECT_EQ(FCrashReport::exceptionName(0xC0000007u), nullptr);
}

TEST(CrashReport, HeaderLineWritesTheLocalDateAndTime) {
  FCrashReport::setApplicationInfo("Plexcart", "1.2", "345");
  char line[256];
  // The numbers are day, month, year, hour and minute. Only the minute is padded to two digits and
  // the year to four, so 9 and 7 give "9:07" and the year 999 below gives "0999".
  FCrashReport::formatHeaderLine(line, sizeof(line), 5, 3, 2026, 9, 7);
  EXPECT_STREQ(line, "Plexcart Version 1.2 Build 345 - 5.3.2026 9:07\r\n");
  // fault pinned: the hour's "%.d" printed nothing at midnight
  FCrashReport::formatHeaderLine(line, sizeof(line), 31, 12, 999, 0, 5);
  EXPECT_STREQ(line, "Plexcart Version 1.2 Build 345 - 31.12.0999 0:05\r\n");
  // Null values leave name and build empty but turn the version into "Uninitialized", which is why
  // the expected line starts with a space.
  FCrashReport::setApplicationInfo(nullptr, nullptr, nullptr);
  FCrashReport::formatHeaderLine(line, sizeof(line), 1, 1, 2000, 12, 0);
  EXPECT_STREQ(line, " Version Uninitialized Build  - 1.1.2000 12:00\r\n");
}

TEST_F(ReportFixture, NoticeNamesTheProgramAndTheLog) {
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "1");
  char text[2048];
  // The program's name comes from the application info and the log's path from the program path
  // the fixture set. A blank line separates the two paragraphs.
  FCrashReport::formatNotice(text, sizeof(text));
  std::string expected =
      "A serious problem has occurred: Please try to save your project under another name and then "
      "restart Plexcart. If this problem persists please contact Marnovask Technical Support with "
      "a description of what you do to create this problem, and the created file " +
      logPath +
      ".\n\nClick 'OK' to be informed about further occurences of serious problems, or 'Cancel' "
      "to suppress these warnings in case of cascading warnings!";
  EXPECT_EQ(std::string(text), expected);
  FCrashReport::setApplicationInfo(nullptr, nullptr, nullptr);
}

namespace {
// A language whose first notice text carries a "%d" and its two values in the other order.
const char* crashNoticeInTest(const char* english) {
  // The lengths 17 and 10 cover just the opening words, enough to tell the two notice texts apart;
  // other text comes back unchanged.
  if (std::strncmp(english, "A serious problem", 17) == 0) return "Fehler %d in %s, siehe %s";
  if (std::strncmp(english, "Click 'OK'", 10) == 0) return "OK oder Abbrechen";
  return english;
}
} // namespace

// Both texts are shown in the user's language; the name and the log path go in place of the
// "%s" by hand, so a translation is never used as a format.
TEST_F(ReportFixture, NoticeIsShownInTheUsersLanguage) {
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "1");
  const FCrashReport::TranslateFunction before =
      FCrashReport::setTranslateFunction(&crashNoticeInTest);
  char text[2048];
  FCrashReport::formatNotice(text, sizeof(text));
  // The former function is put back before the comparison, so the test translation does not reach
  // later tests even when the check fails.
  FCrashReport::setTranslateFunction(before);
  // The "%d" stays as it stands, since only "%s" is replaced: the first takes the program's name,
  // the second the log's path.
  EXPECT_EQ(std::string(text), "Fehler %d in Plexcart, siehe " + logPath + "\n\nOK oder Abbrechen");
  FCrashReport::setApplicationInfo(nullptr, nullptr, nullptr);
}

TEST_F(ReportFixture, GuardedThreadReportsAnAccessViolationAndRunsAgain) {
  FaultingThread t(FaultingThread::kAccess, 1);
  t.start();
  // Run count, notices and log are final only once the thread has ended, so the test stops here if
  // it does not.
  ASSERT_TRUE(t.waitForEnd(120000));
  EXPECT_EQ(t.runs.load(), 2);
  EXPECT_EQ(gNotices.load(), 1);
  std::string log = readFile(logPath);
  EXPECT_EQ(countOf(log, "Exception code: C0000005 ACCESS_VIOLATION\r\n"), 1) << log;
  // Searching backwards from position 0 can match only at the very start, so this demands that the
  // report opens with the separator line.
  EXPECT_EQ(
      log.rfind("\r\n===================================================================\r\n", 0),
      0u);
  EXPECT_NE(log.find("Fault address:  "), std::string::npos);
  EXPECT_NE(log.find("\r\nCall stack:\r\n"), std::string::npos);
}

TEST_F(ReportFixture, BreakpointInAGuardedThreadIsNeitherReportedNorShown) {
  // Two runs show that the breakpoint was still caught and the thread started again, although
  // neither a notice nor a log entry came of it.
  FaultingThread t(FaultingThread::kBreak, 1);
  t.start();
  ASSERT_TRUE(t.waitForEnd(120000));
  EXPECT_EQ(t.runs.load(), 2);
  EXPECT_EQ(gNotices.load(), 0);
  EXPECT_EQ(readFile(logPath), "");
}

TEST_F(ReportFixture, AfterCancelFurtherExceptionsAreNeitherReportedNorShown) {
  // The first fault is reported and its notice answered with Cancel. The other two still restart
  // the thread but stay silent, which gives four runs, one notice and one log entry.
  gNoticeAnswer = false;
  FaultingThread t(FaultingThread::kAccess, 3);
  t.start();
  ASSERT_TRUE(t.waitForEnd(120000));
  EXPECT_EQ(t.runs.load(), 4);
  EXPECT_EQ(gNotices.load(), 1);
  EXPECT_TRUE(FCrashReport::areReportsSuppressed());
  EXPECT_EQ(countOf(readFile(logPath), "Exception code: "), 1);
}

TEST_F(ReportFixture, ReportsAreAppendedAcrossExceptions) {
  FaultingThread t(FaultingThread::kAccess, 2);
  t.start();
  ASSERT_TRUE(t.waitForEnd(120000));
  EXPECT_EQ(gNotices.load(), 2);
  // Finding both entries proves that the second report did not overwrite the first.
  EXPECT_EQ(countOf(readFile(logPath), "Exception code: C0000005 ACCESS_VIOLATION\r\n"), 2);
}

TEST_F(ReportFixture, UnwritableLogWritesNothingAndStillAnswersHandled) {
  // The folders in this path do not exist, so the log cannot be created. The notice still appears
  // and the thread still runs its second time.
  FCrashReport::setProgramPath((folder + "missing-folder/deeper/Plexcart.exe").c_str());
  FaultingThread t(FaultingThread::kAccess, 1);
  t.start();
  ASSERT_TRUE(t.waitForEnd(120000));
  EXPECT_EQ(t.runs.load(), 2);
  EXPECT_EQ(gNotices.load(), 1);
}

TEST(CrashReport, GuardAnswersTheBodysResult) {
  int32 input = 21, result = 0;
  // The body gets the pointer to input and its return value lands in result, 21 doubled to 42;
  // true tells that it ended without an exception.
  EXPECT_TRUE(FCrashReport::runGuarded([](void* p) { return *static_cast<int32*>(p) * 2; }, &input,
                                       result));
  EXPECT_EQ(result, 42);
}

TEST(CrashReport, InstallFindsTheProgramAndUninstallRemovesTheHandler) {
  // Installing sets the program path to that of the running test program, and no fixture restores
  // it here, so the test keeps the old one itself.
  std::string saved = FCrashReport::getProgramPath();
  FCrashReport::install();
  EXPECT_TRUE(FCrashReport::isInstalled());
  std::string program = FCrashReport::getProgramPath();
  std::string log = FCrashReport::getLogPath();
  EXPECT_FALSE(program.empty());
  // Without this check, a path shorter than three characters would make the subtraction below wrap
  // round and substr throw.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.substr(log.size() - 3), "LOG");
  EXPECT_NE(log, program);
  FCrashReport::uninstall();
  EXPECT_FALSE(FCrashReport::isInstalled());
  FCrashReport::uninstall(); // a second removal does nothing
  // Installed once more so that restoreFilter has a handler to remove; it has to leave the same
  // uninstalled state as uninstall.
  FCrashReport::install();
  FCrashReport::restoreFilter();
  EXPECT_FALSE(FCrashReport::isInstalled());
  FCrashReport::setProgramPath(saved.c_str());
}
