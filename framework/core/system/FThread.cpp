#include "FThread.h"
#include "CmTLinkedList.h"
#include "FCrashReport.h"
#include "FLock.h"
#include <new>

namespace {
// The list exists while at least one thread object exists; its lock, once made, stays,
// so that a thread object made while the last one ends never finds it half freed.
CmTLinkedList<FThread*>* gThreads = nullptr;
int32 gProcessClass = 0;

FLock& threadListLock() {
  static FLock* lock = new FLock("FLock");
  return *lock;
}

int32 callRun(void* thread) { return static_cast<FThread*>(thread)->run(); }
} // namespace

FThread::FThread() { addToList(); }

FThread::FThread(const FThread& other)
    : priority_(other.priority_),
      started_(other.started_),
      affinity_(other.affinity_),
      threadId_(other.threadId_),
      ownsHandle_(false) {
  // A copy describes the same thread but does not own its native handle.
  handle_ = other.handle_;
  addToList();
}

FThread::~FThread() {
  removeFromList();
  if (handle_ && ownsHandle_) closeHandle();
}

void FThread::addToList() {
  FLockGuard guard(threadListLock());
  if (!gThreads) gThreads = new (std::nothrow) CmTLinkedList<FThread*>;
  if (gThreads) gThreads->add(this);
}

void FThread::removeFromList() {
  FLockGuard guard(threadListLock());
  if (!gThreads) return;
  gThreads->remove(this);
  if (gThreads->isEmpty()) {
    delete gThreads;
    gThreads = nullptr;
  }
}

int32 FThread::countThreads() {
  FLockGuard guard(threadListLock());
  return gThreads ? gThreads->count() : 0;
}

bool FThread::hasThreadList() {
  FLockGuard guard(threadListLock());
  return gThreads != nullptr;
}

int32 FThread::getProcessPriority() { return gProcessClass; }

int32 FThread::priorityFor(int32 processClass, int32 level) {
  static const int32 kTable[3][6] = {
      {-2, -1, 0, 0, 2, 15},  // idle, below normal, normal, realtime and any other class
      {-2, -2, -1, 0, 2, 15}, // above normal
      {-2, -2, -1, 0, 1, 15}, // high
  };
  if (level < 0 || level > 5) return 0;
  int32 row = processClass == 3 ? 1 : processClass == 4 ? 2 : 0;
  return kTable[row][level];
}

void FThread::start(int32, const char*) {
  if (handle_) return;
  started_ = true;
  if (!createSuspended()) return;
  setPriority(priority_, gProcessClass);
  resumeNative();
}

bool FThread::setPriority(int32 level, int32 processClass) {
  priority_ = level;
  if (!handle_) return true;
  if (level < 0 || level > 5) return false;
  return applyPriority(level, processClass);
}

bool FThread::setProcessPriority(int32 processClass) {
  gProcessClass = processClass;
  applyProcessClass(processClass);
  FLockGuard guard(threadListLock());
  if (gThreads) {
    CmTIterator<FThread*>* it = gThreads->newIterator();
    if (it) {
      while (!it->done()) {
        FThread* t = it->next();
        t->setPriority(t->priority_, processClass);
      }
      delete it;
    }
  }
  return true;
}

int32 FThread::threadEntry(FThread* thread) {
  int32 result = 0;
  // The object may end itself inside run: it is not touched after run has returned.
  while (!FCrashReport::runGuarded(callRun, thread, result)) {}
  return result;
}
