// The Mac build's process start-up and crash notice: the limits raised at start, the notice
// that names the module of a fault and then lets the handler before it act (in processes
// that really fault), the symbol lookup, the back-trace and the bound formatting functions.
#include "FCrashNotice.h"
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Both functions live in libQxmCrashModule.so, so their addresses resolve to that library's name
// and not to the test program's.
extern "C" void qxmCrashModuleFault();
extern "C" void qxmCrashModuleTrace(FILE* stream, void (*writer)(FILE*, int));
extern char** environ;

namespace {
// A file that cannot be opened gives an empty string, so a log that was never written and an empty
// one read alike.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int status = 0;
  std::string notices;
};

// Runs the probe with the request in a fresh notice log; extra is one more environment entry.
Outcome runProbe(const char* request, const char* extra = nullptr) {
  // mkdtemp writes the folder's real name over the X characters, so this has to be a writable
  // array and not a pointer to a literal.
  char folder[] = "/tmp/qxm-crash-notice-XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  const std::string log = std::string(folder) + "/notices.txt";
  std::vector<std::string> entries;
  // Entries of the surrounding run that would steer the shim or the sanitizer are left out, so the
  // probe sees just the values added below and no name appears twice.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QXM_SHIM_", 9) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      entries.emplace_back(*e);
  entries.push_back("QXM_SHIM_NOTICE_LOG=" + log);
  if (extra) entries.emplace_back(extra);
  // The sanitizer's own report is not what these tests read.
  entries.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigill=0:detect_leaks=0");
  // The pointers are taken only once entries is complete: a later insertion could move the strings
  // and leave env pointing at freed memory. The null pointer at the end marks the end of the list
  // for posix_spawn.
  std::vector<char*> env;
  for (std::string& e : entries) env.push_back(&e[0]);
  env.push_back(nullptr);
  const std::string program = QXM_CRASH_NOTICE_PROBE;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(request), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Outcome outcome;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The log is read only after the probe has ended, so its notices are complete. The status stays
  // in its raw form and has to be read with the WIFSIGNALED and WTERMSIG macros.
  EXPECT_EQ(waitpid(pid, &outcome.status, 0), pid);
  outcome.notices = readAll(log);
  // The log goes first because rmdir removes only an empty folder.
  std::remove(log.c_str());
  rmdir(folder);
  return outcome;
}

OSStatus gRecordedAnswer = 0;
int gRecordedCalls = 0;
ExceptionKind gRecordedKind = 0;
OSStatus recordingHandler(ExceptionInformation* exception) {
  ++gRecordedCalls;
  // A null exception is recorded as kind 99 instead of being dereferenced.
  gRecordedKind = exception ? exception->theKind : 99;
  return gRecordedAnswer;
}
} // namespace

TEST(CrashNotice, AFaultInANamedFunctionTellsItsModuleAndThenTheProcessEnds) {
  const Outcome outcome = runProbe("named");
  EXPECT_TRUE(WIFSIGNALED(outcome.status)) << "the system's handling ends the process";
  // WTERMSIG has a meaning only for a process ended by a signal, and the EXPECT above does not
  // stop the test. A probe that survives exits with 3 and fails that check.
  if (WIFSIGNALED(outcome.status)) {
    EXPECT_EQ(WTERMSIG(outcome.status), SIGSEGV);
  }
  EXPECT_EQ(outcome.notices, "An Exception occured in the module : libQxmCrashModule.so\n");
}

TEST(CrashNotice, AFaultWhereNoSymbolIsGivesNoNotice) {
  const Outcome outcome = runProbe("anonymous");
  EXPECT_TRUE(WIFSIGNALED(outcome.status));
  if (WIFSIGNALED(outcome.status)) {
    EXPECT_EQ(WTERMSIG(outcome.status), SIGILL);
  }
  EXPECT_EQ(outcome.notices, "");
}

TEST(CrashNotice, NoHandlerIsInstalledOnASystemOf10_4_7OrOlder) {
  // The two runs pin the boundary: with 407 the fault leaves no notice, with 408 the notice is
  // written. The entry reaches the probe's environment alone, not this process.
  const Outcome outcome = runProbe("named", "QXM_SHIM_SYSTEM_VERSION=407");
  EXPECT_TRUE(WIFSIGNALED(outcome.status));
  EXPECT_EQ(outcome.notices, "");
  EXPECT_EQ(runProbe("named", "QXM_SHIM_SYSTEM_VERSION=408").notices,
            "An Exception occured in the module : libQxmCrashModule.so\n");
}

// The notice hands the exception to the handler installed before it, whose answer stands.
TEST(CrashNotice, TheHandlerInstalledBeforeActsNextAndItsAnswerStands) {
  // InstallExceptionHandler answers the handler it replaces. Installing the recording one and then
  // the notice again puts the recording one directly behind the notice.
  ExceptionHandlerUPP ours = InstallExceptionHandler(recordingHandler);
  ASSERT_EQ(ours, crashExceptionHandler) << "installed before the entry function";
  installCrashExceptionHandler(); // now the recording one comes before
  // No fault happens here: an address one byte into the library's function plays the faulting
  // place, and the handler is called directly.
  MachineInformation state{reinterpret_cast<uintptr_t>(&qxmCrashModuleFault) + 1, 0};
  ExceptionInformation exception{accessException, &state, nullptr, nullptr, nullptr, nullptr};
  EXPECT_STREQ(findFaultingModuleName(&exception), "libQxmCrashModule.so");
  // Two different answers show that the result is passed through and not fixed. The count starts
  // at 0 in each round, so 1 means one call per exception.
  for (OSStatus answer : {OSStatus(noErr), OSStatus(-1)}) {
    gRecordedAnswer = answer;
    gRecordedCalls = 0;
    EXPECT_EQ(crashExceptionHandler(&exception), answer);
    EXPECT_EQ(gRecordedCalls, 1);
    EXPECT_EQ(gRecordedKind, ExceptionKind(accessException));
  }
  MachineInformation nowhere{0, 0};
  ExceptionInformation none{accessException, &nowhere, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(findFaultingModuleName(&none), nullptr);
}

TEST(CrashNotice, SymbolsAreFoundWithTheirOffsetAndImage) {
  uintptr_t offset = 99;
  const char* image = nullptr;
  // Three bytes past the function's start must come back as its name with offset 3. The name
  // belongs to the caller, who releases it with free.
  char* name =
      lookupImageSymbol(reinterpret_cast<const char*>(&qxmCrashModuleFault) + 3, &offset, &image);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "qxmCrashModuleFault");
  EXPECT_EQ(offset, 3u);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(std::strstr(image, "/libQxmCrashModule.so"), nullptr) << image;
  std::free(name);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  // The lookup above left offset 3 and an image path behind. A failed one must overwrite both,
  // with 0 and null, so no stale result remains.
  EXPECT_EQ(lookupImageSymbol(page, &offset, &image), nullptr);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(image, nullptr);
  munmap(page, 4096);
}

// Outermost frame first, down to the caller of the writer: the library's own function.
TEST(CrashNotice, TheBackTraceEndsAtItsCaller) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // Going through the library makes qxmCrashModuleTrace the direct caller of the writer, and
  // therefore the last frame expected below.
  qxmCrashModuleTrace(out, printStackBackTrace);
  std::fflush(out);
  std::rewind(out);
  std::vector<std::string> lines;
  char line[512];
  while (std::fgets(line, sizeof line, out)) lines.emplace_back(line);
  std::fclose(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "   Frame     Caller\n");
  // A frame line has two upper-case hexadecimal numbers of at least eight digits, then module,
  // symbol and hexadecimal offset, as in "  0001A2B0  0001C3D4  libA.so::work+1F", or "(unknown)"
  // in place of the last part.
  const std::regex form(
      R"(  [0-9A-F]{8,}  [0-9A-F]{8,}  (\(unknown\)|\S+::[^:+\s]+\+[0-9A-F]+)\n)");
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], form)) << lines[i];
  EXPECT_NE(lines.back().find("  libQxmCrashModule.so::qxmCrashModuleTrace+"), std::string::npos)
      << lines.back();
}

TEST(CrashNotice, TheFormattingFunctionsAreTheSystemLibrarys) {
  char text[32] = {};
  EXPECT_EQ(callSprintf(text, "%d-%s", 7, "x"), 3);
  EXPECT_STREQ(text, "7-x");
  int a = 0, b = 0;
  EXPECT_EQ(callSscanf("12 34", "%d %d", &a, &b), 2);
  EXPECT_EQ(a + b, 46);
  EXPECT_EQ(crashnotice::bindFormatting("no_such_function_here"), nullptr);
}

TEST(ProcessStart, TheOpenFilesLimitIsRaisedTo10240) {
  rlimit saved = {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // Lowering the soft limit first makes the raise visible even where it already stood at 10240 or
  // more. The hard limit is left alone, since an unprivileged process could not raise it again.
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  raiseProcessLimits();
  rlimit now = {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
  // The soft limit cannot pass the hard one: a hard limit of 4096 gives 4096, while 20480 or no
  // limit gives 10240.
  const rlim_t expected =
      saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 10240 ? saved.rlim_max : 10240;
  EXPECT_EQ(now.rlim_cur, expected);
  EXPECT_EQ(now.rlim_max, saved.rlim_max) << "the hard limit stays";
  rlimit stack = {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
  EXPECT_EQ(stack.rlim_cur, stack.rlim_max);
  // Limits hold for the whole process, so the old value is put back for the tests that follow.
  setrlimit(RLIMIT_NOFILE, &saved);
}
