/*
 * Drives the system's file dialog with keyboard input and finds the trash through Wine's
 * environment. The dialog functions return steps for a script to run in order, each called again
 * until it returns true; the last holds until the dialog has gone. The trash paths build on
 * wineTrash(), whose empty result means that no trash of the test's own is known, so
 * trashIsTheTests() has to be asked before files are moved there.
 */
#include "PlexcartInput.h"
#include "PApplication.h"
#include "SystemDialog_win.h"
#include "UController.h"
#include "UControllerInstance_win.h"
#include "WindowTestSupport.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <windows.h>

namespace plexcarttest {
namespace {
// Types the text with the keyboard, one character at a time (as Unicode key strokes).
void typeText(const std::string& text) {
  // Each byte goes out as one UTF-16 unit, so this suits ASCII paths; the bytes of a UTF-8
  // sequence would arrive as separate characters. Read as unsigned, 0xE9 becomes 0x00E9 rather
  // than the sign-extended 0xFFE9.
  for (unsigned char c : text) {
    INPUT in[2];
    std::memset(in, 0, sizeof in);
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(5);
  }
}

std::string titleOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void screenshotWindow(HWND window, const char* name) {
  RECT r;
  if (name && GetWindowRect(window, &r))
    windowtest::screenshotScreen(URect(r.left, r.top, r.right, r.bottom), name);
}
} // namespace

void startWith(const std::string& document) {
  // As the program's entry hands its command line over.
  qxmapp::setCommandLineText(document.c_str());
}

// Wine's recycle bin is the Unix user's trash below XDG_DATA_HOME, which Wine reads when it
// starts: the test's CTest environment points it into the build tree (a run without it does
// not move files to the trash).
namespace {
// Gives the trash as a Windows path: with XDG_DATA_HOME=/build/data it is Z:\build\data\Trash.
// Unset or empty, the variable gives an empty string.
std::string wineTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data || !*data) return std::string();
  std::string path = std::string("Z:") + data + "/Trash";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
} // namespace

void useTrash(const std::string&) {}

bool trashIsTheTests() { return !wineTrash().empty(); }

std::string trashedPath(const std::string&, const std::string& name) {
  return wineTrash() + "\\files\\" + name;
}

// The trash keeps a record of the file, name.trashinfo, in a folder of its own, so both go. A file
// that is not there is passed over.
void emptyTrash(const std::string&, const std::string& name) {
  std::remove(trashedPath("", name).c_str());
  std::remove((wineTrash() + "\\info\\" + name + ".trashinfo").c_str());
}

std::vector<std::function<bool()>> chooseFile(const std::string& path, std::string* title,
                                              const char* screenshot) {
  return {[title, screenshot, path] {
            HWND dialog = controltest::shownSystemDialog();
            if (!dialog) return false;
            if (title) *title = titleOf(dialog);
            // Typed keys go to the foreground window, so the dialog is brought forward and given
            // time before the path is typed.
            SetForegroundWindow(dialog);
            windowtest::runLoopFor(200);
            screenshotWindow(dialog, screenshot);
            // The file name field has the keyboard: the whole path goes there.
            typeText(path);
            windowtest::pressKey("Return");
            return true;
          },
          [] { return controltest::shownSystemDialog() == nullptr; }};
}

std::vector<std::function<bool()>> cancelFileDialog(std::string* title) {
  return {[title] {
            HWND dialog = controltest::shownSystemDialog();
            if (!dialog) return false;
            if (title) *title = titleOf(dialog);
            SetForegroundWindow(dialog);
            windowtest::runLoopFor(100);
            windowtest::pressKey("Escape");
            return true;
          },
          [] { return controltest::shownSystemDialog() == nullptr; }};
}

bool fileDialogShown() { return controltest::shownSystemDialog() != nullptr; }

// The picture is of the controller's front modal window, not of the alert passed in; with none
// open, nothing is taken.
void screenshotAlert(const controltest::ShownAlert&, const char* name) {
  if (UWindow* w = UController::get().getFrontModalWindow()) windowtest::screenshot(w, name);
}

std::vector<int32> menuPath(int32 command) {
  switch (command) {
    case PApplication::kOpenCommand: return {0};
    case PApplication::kRefreshCommand: return {1};
    case PApplication::kCloseCommand: return {2};
    case PApplication::kCloseAndDeleteCommand: return {3};
    case PApplication::kSelectEditorCommand: return {5};
    // Two positions are two clicks: entry 7 opens the submenu, then entry 0 in it is chosen.
    case PApplication::kExtractCommand: return {7, 0};
    case PApplication::kEmbedCommand: return {7, 1};
    case PApplication::kRemoveCommand: return {7, 2};
    case PApplication::kQuitCommand: return {9};
    default: return {};
  }
}

int32 menuBarHeight() { return GetSystemMetrics(SM_CYMENU); }

const char* libraryExtension() { return ".dll"; }
const char* programExtension() { return ".exe"; }
const char* applicationExtension() { return ".exe"; }
} // namespace plexcarttest
