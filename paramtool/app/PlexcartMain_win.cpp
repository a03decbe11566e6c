// Plexcart's program entry on Windows.
#include "FCrashReport.h"
#include "PApplication.h"
#include "UControllerInstance_win.h"
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  FCrashReport::install();
  FCrashReport::setApplicationInfo("Plexcart", "1.0", "");
  // The controller reads the command line from here (and hands it to a running instance).
  qxmapp::setCommandLineText(commandLine);
  const int32 result = RunApplication();
  FCrashReport::uninstall();
  return result;
}
