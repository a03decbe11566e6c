// Plexcart's program entry on the Mac: the arguments are kept, the process limits are
// raised, the document the system started the program with is kept, and the tool's main
// routine runs.
#include "FCrashNotice.h"
#include "FCrashReport.h"
#include "PApplication.h"

int main(int argc, char** argv) {
  gProcessArgumentCount = argc;
  gProcessArguments = argv;
  raiseProcessLimits();
  if (argc > 1) PApplication::setStartupDocument(argv[1]);
  FCrashReport::install();
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "");
  RunApplication();
  FCrashReport::uninstall();
  return 0;
}
