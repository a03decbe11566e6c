// Stand-in for the process exception handler of the Multiprocessing services: one handler
// per process takes the hardware exceptions (here the signals SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGTRAP). Installing answers the handler installed before. A handler that answers
// noErr resumes the program; any other answer passes the exception on to what had the
// signal before the first handler was installed (the system's default: the process ends).
// The handler runs on the faulting thread inside the signal; the stand-in ends the process
// when a handler has not returned within ten seconds, so that a handler caught in a lock the
// fault left held cannot hang it.
#pragma once
#include "MacTypes.h"
#include <cstdint>

extern "C" {
typedef unsigned long ExceptionKind;
enum {
  unknownException = 0,
  illegalInstructionException = 1,
  trapException = 2,
  accessException = 3,
  unmappedMemoryException = 4,
  integerException = 12,
  floatingPointException = 13
};

struct MachineInformation {
  uintptr_t PC; // the faulting instruction
  uintptr_t SP;
};
struct MemoryExceptionInformation {
  void* theArea;
  void* theAddress; // the address the access was refused for
  OSStatus theError;
};
struct ExceptionInformation {
  ExceptionKind theKind;
  MachineInformation* machineState;
  void* registerImage;
  void* FPUImage;
  MemoryExceptionInformation* info;
  void* vectorImage;
};

typedef OSStatus (*ExceptionHandlerProcPtr)(ExceptionInformation* theException);
typedef ExceptionHandlerProcPtr ExceptionHandlerUPP;
ExceptionHandlerUPP InstallExceptionHandler(ExceptionHandlerUPP handler);
}
