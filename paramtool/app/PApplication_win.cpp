// Windows parts of Plexcart's application: its File menu with the plug-in submenu and Quit,
// the Help menu, the types of plug-ins and editors, and the command line of this start.
#include "FFileType.h"
#include "PApplication.h"
#include "UControllerInstance_win.h"

namespace {
const PApplication::MenuLine kFileLines[] = {
    {"Open...", PApplication::kOpenCommand, 'O'},
    {"Refresh", PApplication::kRefreshCommand, 'R'},
    {"Close", PApplication::kCloseCommand, 'W'},
    {"Close and Delete!", PApplication::kCloseAndDeleteCommand, 0},
    {nullptr, 0, 0},
    {"Select XML Editor...", PApplication::kSelectEditorCommand, 0},
    {nullptr, 0, 0},
    {"QXM Plug-In", PApplication::kPlugInSubmenu, 0},
    {nullptr, 0, 0},
    {"Quit", PApplication::kQuitCommand, 'Q'}};
} // namespace

const PApplication::MenuLine* PApplication::fileMenuLines(int32& count) {
  count = static_cast<int32>(sizeof kFileLines / sizeof kFileLines[0]);
  return kFileLines;
}

bool PApplication::hasHelpMenu() { return true; }

bool PApplication::loadsPeLibraries() { return true; }

const FFileType& PApplication::getPlugInFileType() { return gFileTypeQxmPlugIn; }

const char* PApplication::editorExtension() { return "exe"; }

FString PApplication::startupDocumentText() {
  // The whole command line names one document; its quotes go.
  FString text;
  for (char c : qxmapp::getCommandLineText())
    if (c != '"') text += c;
  text.trim();
  return text;
}
