// A small library with symbols of its own, for the crash notice tests: a function that
// faults, and one from inside which the stack is written (by the writer it is handed, so
// that the library needs nothing of the framework).
#include <cstdio>

extern "C" __attribute__((visibility("default"), noinline)) void qxmCrashModuleFault() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

extern "C" __attribute__((visibility("default"), noinline)) void qxmCrashModuleTrace(
    FILE* stream, void (*writer)(FILE*, int)) {
  writer(stream, 0);
  __asm__ volatile("" ::: "memory"); // keeps the call from becoming a tail jump
}
