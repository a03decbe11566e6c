// Plexcart's program entry on the Mac: the process limits are raised, the document the
// system started the program with is kept, and the tool's main routine runs.
#include "FCrashReport.h"
#include "PApplication.h"
#include <sys/resource.h>

int main(int argc, char** argv) {
  rlimit files = {};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur =
        files.rlim_max == RLIM_INFINITY || files.rlim_max > 10240 ? 10240 : files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  rlimit stack = {};
  if (getrlimit(RLIMIT_STACK, &stack) == 0) {
    stack.rlim_cur = stack.rlim_max;
    setrlimit(RLIMIT_STACK, &stack);
  }
  if (argc > 1) PApplication::setStartupDocument(argv[1]);
  FCrashReport::install();
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "");
  RunApplication();
  FCrashReport::uninstall();
  return 0;
}
