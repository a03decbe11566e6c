// The crash report: when a hardware exception (access violation, division by zero, illegal
// instruction, ...) escapes the code it happened in, a plain-text report is appended to a
// log file beside the program (the program's name with the extension LOG). Two guards use
// it: the process-wide filter (install/uninstall) for exceptions nothing else caught, and
// runGuarded, which every framework thread puts around its run: filter reports the
// exception, tells the user, and answers that it is handled, so the guarded body ends
// early and the caller may start it again. Reports are written from whichever thread
// raised the exception. After the user chose Cancel in the notice, no further report is
// written or shown for the rest of the run.
#pragma once
#include "CmTypes.h"

// The exception information of the Mac build: the signal, the code it maps to in the
// table of exception codes, the fault address and the signal's machine context.
struct FPosixException {
  int32 signal = 0;
  uint32 code = 0;
  void* address = nullptr;
  void* context = nullptr;
};

class FCrashReport {
public:
  // Dispositions as the platform's exception dispatch knows them.
  enum { kContinueExecution = -1, kContinueSearch = 0, kExecuteHandler = 1 };
  // Shows the notice text; true when the user wants to hear of further problems (OK),
  // false for Cancel.
  using NoticeFunction = bool (*)(const char* text);
  using Body = int32 (*)(void* argument);

  static void install();
  static void uninstall();
  // Puts the previous process-wide filter back and forgets the handler without deleting it.
  static void restoreFilter();
  static bool isInstalled();

  // The guarded filter: reports (unless a breakpoint, a single step, or reports are off),
  // shows the notice and answers kExecuteHandler. exceptionInformation is the platform's
  // record (EXCEPTION_POINTERS on Windows, FPosixException on the Mac).
  static int32 filter(void* exceptionInformation);
  // The process-wide filter: writes the report, then answers what the previously
  // installed filter answers, or kExecuteHandler when there was none.
  static int32 topLevelFilter(void* exceptionInformation);

  // Runs body(argument) under the guarded filter. True when the body returned (its answer
  // in result); false when an exception was reported and the body was left.
  static bool runGuarded(Body body, void* argument, int32& result);

  // What the application tells about itself for the report (name "" and version
  // "Uninitialized" until set).
  static void setApplicationInfo(const char* name, const char* version, const char* build);
  // Replaces the notice (null: the platform's message box or notification).
  static void setNoticeFunction(NoticeFunction notice);
  // The text in the user's language (the translator above the core sets it; without it
  // the notice is in English). Answers the function set before.
  using TranslateFunction = const char* (*)(const char* english);
  static TranslateFunction setTranslateFunction(TranslateFunction translate);
  // The program path the log path follows; install sets it from the running program.
  static void setProgramPath(const char* path);
  static const char* getProgramPath();
  static const char* getLogPath();
  static bool areReportsSuppressed();
  static void setReportsSuppressed(bool suppressed);

  // The table name of an exception code, or null when the code is not in the table.
  static const char* exceptionName(uint32 code);
  // The log path for a program path: the extension replaced by "LOG" when it has at least
  // three characters, else ".LOG" appended. Answers false when it does not fit.
  static bool makeLogPath(const char* programPath, char* out, int32 outSize);
  // The report's header line for the given local date and time.
  static void formatHeaderLine(char* out, int32 outSize, int32 day, int32 month, int32 year,
                               int32 hour, int32 minute);
  // The two texts of the notice, formatted for the current program.
  static void formatNotice(char* out, int32 outSize);

private:
  // Platform bodies.
  static void writeReport(void* exceptionInformation);
  static uint32 codeOf(void* exceptionInformation);
  static bool showNotice(const char* text);
  static int32 callPreviousFilter(void* exceptionInformation);
};
