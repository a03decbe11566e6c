// What the Plexcart tests do differently on each platform: where the user's trash lies, the
// system's open dialog answered with real input (Windows: the path typed into the dialog;
// the Mac: the file's row clicked in the folder the dialog opens in, then Return), pictures
// of alerts and dialogs, and where the File menu holds each command.
#pragma once
#include "AlertInput.h"
#include "CmTypes.h"
#include <atomic>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plexcarttest {
// The command line this start of Plexcart was given: the document it opens ("" none). The
// test program's own arguments are never taken for one.
void startWith(const std::string& document);
// Moving to the recycle bin goes into the folder (the Mac's Trash is its "Trash/files"; the
// Windows builds' trash is Wine's, which the test's environment places).
void useTrash(const std::string& folder);
// Where a file moved to the trash lands.
std::string trashedPath(const std::string& folder, const std::string& name);
// Whether the trash is the test's own (else nothing is moved there); takes the file moved
// there out again where the trash outlives the test's folder.
bool trashIsTheTests();
void emptyTrash(const std::string& folder, const std::string& name);
// A step per phase: waits for the open dialog (its title into *title), picks the file
// (native path) and accepts it; the dialog's picture is kept under the name when given.
std::vector<std::function<bool()>> chooseFile(const std::string& path, std::string* title,
                                              const char* screenshot = nullptr);
// Waits for the open dialog and cancels it.
std::vector<std::function<bool()>> cancelFileDialog(std::string* title);
// Whether a file dialog is shown now.
bool fileDialogShown();
// A picture of the alert's window under QXM_SCREENSHOTS.
void screenshotAlert(const controltest::ShownAlert& alert, const char* name);
// The native positions in the File menu that choose the command: the entry, or the
// submenu's entry then the command's entry in it; empty when the menu does not offer it.
std::vector<int32> menuPath(int32 command);
// The height the window's menu bar takes from its 600 (Windows: the system's menu bar inside
// the window; the Mac: 0, the bar is the screen's).
int32 menuBarHeight();
// The plug-in libraries' extension of the build (".dll", ".so").
const char* libraryExtension();
// The extension of the build's programs ("", ".exe") and of the applications the editor
// dialog offers (".app", ".exe").
const char* programExtension();
const char* applicationExtension();
} // namespace plexcarttest
