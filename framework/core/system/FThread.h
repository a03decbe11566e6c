// A thread object: derive from FThread, override run, call start. start creates a native
// thread that calls run under the crash report's guard; when the guard has reported an
// exception, run is called again from its beginning. Every thread object is listed in one
// process-wide list from construction to destruction, so that a change of the process
// priority class reaches all threads. The destructor neither stops a running thread nor
// waits for it: a class whose thread may still run stops it in its own destructor.
// Priority levels 0 to 5 (2 by default) map to native priorities through the remembered
// process class (0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 realtime).
#pragma once
#include "CmTypes.h"

class FThread {
public:
  FThread();
  virtual ~FThread();
  FThread(const FThread& other);
  FThread& operator=(const FThread&) = delete;

  virtual void emptyHook() {}
  // The thread's body; its answer is the thread's exit code.
  virtual int32 run() { return 0; }
  // The thread's name, or null.
  virtual const char* getName() const { return nullptr; }

  // Starts the native thread; number and name are accepted and not used. Does nothing
  // while a native thread of this object exists.
  void start(int32 number = 0, const char* name = nullptr);
  // Stores the level; for a started thread applies it (false for a level outside 0 to 5
  // or when the system refuses).
  bool setPriority(int32 level, int32 processClass);
  // Remembers the process class, sets it for the process and re-applies every listed
  // thread's level; always true.
  static bool setProcessPriority(int32 processClass);
  // Binds a started thread to processor index modulo 32, or with -1 to the processors of
  // the process.
  bool setAffinity(int32 index);
  // False only when the time ran out; true at once for a thread never started.
  bool waitForEnd(int32 milliseconds);
  // Kills the native thread and forgets its handle; started stays set.
  void terminate();
  void* getHandle() const { return handle_; }
  static void sleep(int32 milliseconds);

  int32 getPriority() const { return priority_; }
  int32 getAffinity() const { return affinity_; }
  bool isStarted() const { return started_; }
  uint32 getThreadId() const { return threadId_; }

  static int32 getProcessPriority();
  // The Windows thread priority for a level under a remembered process class (levels
  // outside 0 to 5 give 0).
  static int32 priorityFor(int32 processClass, int32 level);
  // Number of listed thread objects; false from hasThreadList once none is listed.
  static int32 countThreads();
  static bool hasThreadList();

  // The body of the native start routine: run under the crash guard, and again after
  // every report; answers run's result. Called on the new thread only.
  static int32 threadEntry(FThread* thread);

protected:
  int32 priority_ = 2;
  bool started_ = false;
  int32 affinity_ = -1;
  void* handle_ = nullptr;
  uint32 threadId_ = 0;
  // True when the handle is this object's to close (false for the main thread on the Mac).
  bool ownsHandle_ = true;

private:
  void addToList();
  void removeFromList();
  // Platform bodies.
  bool createSuspended();
  void resumeNative();
  bool applyPriority(int32 level, int32 processClass);
  static void applyProcessClass(int32 processClass);
  void closeHandle();
};

// The thread object of the main thread: the application object creates it on the main
// thread; it is listed like any thread, so priority changes reach the main thread.
class FGUIThread : public FThread {
public:
  FGUIThread();
};
