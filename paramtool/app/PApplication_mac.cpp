// Mac parts of Plexcart's application: its File menu (no plug-in submenu, no Quit; Extract
// Parameters... last) and no Help menu, the types of plug-ins and editors, and the document
// the system named when it started the program.
#include "FFileType.h"
#include "PApplication.h"

namespace {
const PApplication::MenuLine kFileLines[] = {
    {"Open...", PApplication::kOpenCommand, 'O'},
    {"Refresh", PApplication::kRefreshCommand, 'R'},
    {"Close", PApplication::kCloseCommand, 'W'},
    {"Close and Delete!", PApplication::kCloseAndDeleteCommand, 0},
    {nullptr, 0, 0},
    {"Select XML Editor...", PApplication::kSelectEditorCommand, 0},
    {nullptr, 0, 0},
    {"Extract Parameters...", PApplication::kExtractCommand, 0}};

FString gStartupDocument;
} // namespace

const PApplication::MenuLine* PApplication::fileMenuLines(int32& count) {
  count = static_cast<int32>(sizeof kFileLines / sizeof kFileLines[0]);
  return kFileLines;
}

bool PApplication::loadsPeLibraries() { return false; }

bool PApplication::hasHelpMenu() { return false; }

const FFileType& PApplication::getPlugInFileType() {
  // The Mac form's plug-in libraries here are ELF shared objects ("so").
  static const FFileType type("QXM Plug-In", "QXM", "dll", "so", nullptr);
  return type;
}

const char* PApplication::editorExtension() { return "app"; }

void PApplication::setStartupDocument(const char* nativePath) {
  gStartupDocument = nativePath ? nativePath : "";
}

FString PApplication::startupDocumentText() { return gStartupDocument; }
