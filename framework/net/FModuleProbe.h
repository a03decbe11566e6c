// The guard in front of loading a module into the process: the probe program (a small
// program of the framework's own, beside the application: "QxmModuleProbe.exe" on Windows,
// "QxmModuleProbe" on the Mac) is started as a child process on the module and loads it as
// the framework would: it loads the library, finds "GetPluginFactory" (and on the Mac
// calls "bundleEntry"), calls it and reads the factory's vendor data and class list. Only a
// module whose probe ended cleanly within the time limit is loaded into the process; one
// that crashed, hung, or lacks the entry is refused. The verdict is kept per path and file
// time for the rest of the process. Main thread only.
#pragma once
#include "CmTypes.h"
#include "FString.h"
#include "QxmModuleProbe.h"

class FModuleProbe {
public:
  // The probe's exit codes.
  static constexpr int32 kLoadable = moduleprobe::kLoadable;
  static constexpr int32 kUsage = moduleprobe::kUsage;
  static constexpr int32 kNotLoadable = moduleprobe::kNotLoadable;
  static constexpr int32 kNoEntry = moduleprobe::kNoEntry;
  static constexpr int32 kNoFactory = moduleprobe::kNoFactory;
  static constexpr int32 kNoBundleEntry = moduleprobe::kNoBundleEntry;
  static constexpr int32 kCrashed = moduleprobe::kCrashed;
  // Answers of run beside the exit codes.
  static constexpr int32 kTimedOut = 100;
  static constexpr int32 kNoProbe = 101;
  static constexpr int32 kDied = 102;

  // True when the module on the native path may be loaded: probed now, or earlier with the
  // same file time (0: an unknown time, probed every time).
  static bool isLoadable(const char* nativePath, uint32 fileTime);
  // Runs the probe on a native path; one of the codes above.
  static int32 run(const char* nativePath);
  // The number of probe runs so far (for tests).
  static int32 countRuns() { return runs_; }
  // Forgets every verdict.
  static void forget();
  // The probe program: empty for the default beside the application.
  static void setProgram(const char* nativePath) { program_ = nativePath ? nativePath : ""; }
  static FString getProgram();
  // Milliseconds a probe may take before it is stopped (10 s by default).
  static void setTimeLimit(uint32 ms) { timeLimit_ = ms; }
  static uint32 getTimeLimit() { return timeLimit_; }

private:
  // Platform bodies: starts the program on the path and waits at most the limit.
  static int32 runProgram(const char* program, const char* nativePath, uint32 timeLimit);
  static const char* defaultProgramName();

  static FString program_;
  static uint32 timeLimit_;
  static int32 runs_;
};
