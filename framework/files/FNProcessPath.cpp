/*
 * Guards the start of a program: the arguments and the running state are checked before the
 * platform's start is called.
 */
#include "FNProcessPath.h"

FNProcessPath::FNProcessPath() : FNPath(kFile) {}

FNProcessPath::FNProcessPath(const FNPath& path) : FNPath(path) {}

FNProcessPath::FNProcessPath(const FNProcessPath& other, int) : FNPath(other) {}

FNProcessPath::~FNProcessPath() { forget(); }

bool FNProcessPath::launch(const char* const* arguments, int32 count) {
  if (count < 0 || (count > 0 && !arguments)) return false;
  for (int32 i = 0; i < count; ++i)
    if (!arguments[i]) return false;
  if (isRunning()) return false;
  // Drops what is kept of an earlier, ended run before start begins another.
  forget();
  return start(arguments, count);
}

bool FNProcessPath::launchOrActivate(const char* const* arguments, int32 count) {
  return activate() || launch(arguments, count);
}
