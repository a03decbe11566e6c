// The Mac build's process start-up and crash notice. The process raises its limits of open
// files and stack at start. Before the entry function a process exception handler is
// installed (on a system above 10.4.7); when an exception happens in code with a symbol, it
// tells the user in a notice which module it happened in, then lets the handler installed
// before it act. Beside it: the symbol lookup over the loaded images, a back-trace writer
// and the system library's formatting functions bound on first use.
#pragma once
#include "CmTypes.h"
#include <CoreServices/MachineExceptions.h>
#include <cstdint>
#include <cstdio>
#include <mach-o/dyld.h>
#include <utility>

// The process's arguments, kept by the entry function.
extern int gProcessArgumentCount;
extern char** gProcessArguments;

// Open files to 10240 (at most the hard limit), the stack to its hard limit.
void raiseProcessLimits();

// Installs crashExceptionHandler, keeping the handler installed before (run once before
// the entry function; again only by tests).
void installCrashExceptionHandler();
OSStatus crashExceptionHandler(ExceptionInformation* exception);
// The file name of the image of the faulting instruction, when it lies in a symbol; null
// otherwise. The text belongs to the system.
const char* findFaultingModuleName(ExceptionInformation* exception);
// The symbol that holds the address, as a copy the caller frees with free (null when none),
// its offset from the symbol's start and the path of its image (owned by the system; null
// when no image holds the address).
char* lookupImageSymbol(const void* address, uintptr_t* offset, const char** imagePath);
// The calling thread's stack, outermost frame first, down to the frame asked for (0: the
// caller of this function).
void printStackBackTrace(FILE* stream, int32 firstFrame);

namespace crashnotice {
// The system library's function of the name, bound once: its 128-bit long-double variant
// when the library has one, else the plain one; null when neither exists.
void* bindFormatting(const char* name);
} // namespace crashnotice

template <typename... Arguments>
int callFprintf(FILE* stream, const char* format, Arguments... arguments) {
  using Function = int (*)(FILE*, const char*, ...);
  static Function function = reinterpret_cast<Function>(crashnotice::bindFormatting("fprintf"));
  return function ? function(stream, format, arguments...) : -1;
}

template <typename... Arguments>
int callSprintf(char* buffer, const char* format, Arguments... arguments) {
  using Function = int (*)(char*, const char*, ...);
  static Function function = reinterpret_cast<Function>(crashnotice::bindFormatting("sprintf"));
  return function ? function(buffer, format, arguments...) : -1;
}

template <typename... Arguments>
int callSscanf(const char* text, const char* format, Arguments... arguments) {
  using Function = int (*)(const char*, const char*, ...);
  static Function function = reinterpret_cast<Function>(crashnotice::bindFormatting("sscanf"));
  return function ? function(text, format, arguments...) : -1;
}
