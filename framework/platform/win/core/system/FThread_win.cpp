/*
 * Starts, steers and ends Windows threads for FThread objects. createSuspended makes a thread that
 * stands still until resumeNative, and startRoutine then hands the object to FThread::threadEntry.
 * Priority, affinity and waiting all work on handle_, while ownsHandle_ records that the handle is
 * the object's to close. FGUIThread starts nothing: it takes on the thread that constructs it.
 */
#include "FThread.h"
#include <objbase.h>
#include <process.h>
#include <windows.h>

namespace {
unsigned __stdcall startRoutine(void* argument) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  unsigned result = static_cast<unsigned>(FThread::threadEntry(static_cast<FThread*>(argument)));
  // Only a successful CoInitializeEx may be balanced by CoUninitialize; S_FALSE, for a thread
  // already initialised, counts as success too.
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

using SetBoostFunction = BOOL(WINAPI*)(HANDLE, BOOL);
} // namespace

bool FThread::createSuspended() {
  unsigned id = 0;
  // Starting suspended lets the handle and id be stored before the new thread runs. _beginthreadex
  // also leaves the handle open for its caller to close.
  uintptr_t h = _beginthreadex(nullptr, 0, startRoutine, this, CREATE_SUSPENDED, &id);
  if (!h) return false;
  handle_ = reinterpret_cast<void*>(h);
  threadId_ = id;
  ownsHandle_ = true;
  return true;
}

void FThread::resumeNative() { ResumeThread(handle_); }

bool FThread::applyPriority(int32 level, int32 processClass) {
  return SetThreadPriority(handle_, priorityFor(processClass, level)) != 0;
}

// Acts on the whole process, not just this thread; 2 and values outside 0 to 5 mean the normal
// class.
void FThread::applyProcessClass(int32 processClass) {
  DWORD priorityClass = NORMAL_PRIORITY_CLASS;
  switch (processClass) {
    case 0: priorityClass = IDLE_PRIORITY_CLASS; break;
    case 1: priorityClass = BELOW_NORMAL_PRIORITY_CLASS; break;
    case 3: priorityClass = ABOVE_NORMAL_PRIORITY_CLASS; break;
    case 4: priorityClass = HIGH_PRIORITY_CLASS; break;
    case 5: priorityClass = REALTIME_PRIORITY_CLASS; break;
    default: break;
  }
  SetPriorityClass(GetCurrentProcess(), priorityClass);
  if (HMODULE kernel = GetModuleHandleA("Kernel32")) {
    auto setBoost = reinterpret_cast<SetBoostFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessPriorityBoost")));
    // TRUE disables boosting in this call, so classes 3 and 4 turn the dynamic boost off and the
    // others turn it on.
    if (setBoost) setBoost(GetCurrentProcess(), processClass == 3 || processClass == 4);
  }
}

bool FThread::setAffinity(int32 index) {
  affinity_ = index;
  if (!handle_) return false;
  DWORD_PTR processMask = 0, systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) return false;
  // -1 allows every processor the process may use; other values pick one bit modulo 32, so 33
  // picks processor 1.
  DWORD_PTR mask = index == -1 ? processMask : DWORD_PTR(1) << (static_cast<uint32>(index) % 32);
  if (!(mask & processMask)) return false;
  return SetThreadAffinityMask(handle_, mask) != 0;
}

bool FThread::waitForEnd(int32 milliseconds) {
  // A thread that was not started counts as ended, so callers do not block on it.
  if (!started_ || !handle_) return true;
  DWORD time = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  return WaitForSingleObject(handle_, time) != WAIT_TIMEOUT;
}

void FThread::terminate() {
  if (!handle_) return;
  TerminateThread(handle_, 0);
  if (ownsHandle_) CloseHandle(handle_);
  handle_ = nullptr;
}

void FThread::closeHandle() {
  CloseHandle(handle_);
  handle_ = nullptr;
}

void FThread::sleep(int32 milliseconds) {
  Sleep(milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
}

FGUIThread::FGUIThread() {
  priority_ = 2;
  started_ = true;
  // A real handle of the main thread: the pseudo handle of GetCurrentThread would stand
  // for whichever thread uses it later.
  HANDLE real = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, FALSE,
                      DUPLICATE_SAME_ACCESS))
    handle_ = real;
  ownsHandle_ = handle_ != nullptr;
  threadId_ = GetCurrentThreadId();
}
