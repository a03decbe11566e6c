// Plexcart's program entry on the Mac: the arguments are kept, the process limits are
// raised, the document the system started the program with is kept (a running instance is
// handed it), and the tool's main routine runs.
#include "FCrashNotice.h"
#include "FCrashReport.h"
#include "PApplication.h"
#include "UControllerInstance_mac.h"

int main(int argc, char** argv) {
  gProcessArgumentCount = argc;
  gProcessArguments = argv;
  raiseProcessLimits();
  if (argc > 1) PApplication::setStartupDocument(argv[1]);
  // A running Plexcart is handed the document instead (the controller does so).
  qxmapp::setStartupDocuments(argc > 1 ? 1 : 0, argv + 1);
  FCrashReport::install();
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "");
  RunApplication();
  FCrashReport::uninstall();
  return 0;
}
