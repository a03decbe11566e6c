// A native path to a program that can start it, bring its window forward and stop it. The
// program gets an argument vector: every argument reaches it as one argument, as given,
// and no shell or command interpreter sees them. A program started here runs on when the
// path object goes away; only stop ends it. Main thread only.
#pragma once
#include "FNPath.h"

class FNProcessPath : public FNPath {
public:
  FNProcessPath();
  explicit FNProcessPath(const FNPath& path);
  FNProcessPath(const FNProcessPath&) = delete;
  FNProcessPath& operator=(const FNProcessPath&) = delete;
  // Forgets the started program without stopping it.
  ~FNProcessPath() override;
  CmObject* clone() const override { return new (std::nothrow) FNProcessPath(*this, 0); }

  // Starts the program with the arguments (count of them; none when count is 0). False when
  // the program could not be started, or one was started and still runs.
  [[nodiscard]] bool launch(const char* const* arguments = nullptr, int32 count = 0);
  // Brings the started program's window forward; false when no window of it was found.
  bool activate();
  // Activates, else launches.
  bool launchOrActivate(const char* const* arguments = nullptr, int32 count = 0);
  // Ends the started program; false when none runs.
  bool stop();
  // The started program's process id, 0 when none was started.
  int64 getProcessId() const { return processId_; }
  // True while the started program runs.
  bool isRunning();
  // Waits up to the time for the started program to end; its exit code, or -1 when it did
  // not end in that time or none was started.
  int32 waitForExit(int32 timeoutMs);

private:
  FNProcessPath(const FNProcessPath& other, int);
  // Platform bodies.
  bool start(const char* const* arguments, int32 count);
  void forget();

  void* process_ = nullptr;
  int64 processId_ = 0;
};

// Opens the document with the application (a program path text) or, without one, with the
// program the system associates with it. The document reaches the application as one
// argument. True when the document was handed on.
bool ShellOpenFile(const char* application, const FNPath& document);
