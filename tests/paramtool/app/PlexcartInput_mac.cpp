/*
 * Answers the toolbox's file dialog by polling its state and sending real clicks and keys.
 * chooseFile and cancelFileDialog only build lists of steps; a caller runs these in order, calling
 * a step again until it returns true. No step keeps state between calls: each asks for the dialog
 * afresh, so the dialog's own loop can work between them. The remaining functions give the trash,
 * alert pictures, menu positions and extensions of this platform.
 */
#include "PlexcartInput.h"
#include "HIToolbox/Dialogs.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/Navigation.h"
#include "PApplication.h"
#include "WindowTestSupport.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace plexcarttest {
namespace {
bool navState(QxmNavDialogState& state) { return QxmRunningNavDialog(&state); }

URect urect(const Rect& r) { return URect(r.left, r.top, r.right, r.bottom); }

// The structure region takes in the window's frame and title bar, not just its content. Without a
// name or a window no picture is taken.
void screenshotDialog(const QxmNavDialogState& s, const char* name) {
  Rect bounds;
  if (name && s.window && GetWindowBounds(s.window, kWindowStructureRgn, &bounds) == noErr)
    windowtest::screenshotScreen(urect(bounds), name);
}
} // namespace

void startWith(const std::string& document) { PApplication::setStartupDocument(document.c_str()); }

void useTrash(const std::string& folder) { setenv("XDG_DATA_HOME", folder.c_str(), 1); }

std::string trashedPath(const std::string& folder, const std::string& name) {
  return folder + "/Trash/files/" + name;
}

bool trashIsTheTests() { return true; }

void emptyTrash(const std::string&, const std::string&) {}

std::vector<std::function<bool()>> chooseFile(const std::string& path, std::string* title,
                                              const char* screenshot) {
  const std::filesystem::path file(path);
  // Symbolic links are resolved because the folder is compared as text with the dialog's.
  // canonical throws if the folder does not exist.
  const std::string folder = std::filesystem::canonical(file.parent_path()).string();
  const std::string name = file.filename().string();
  return {[title, screenshot, folder] {
            QxmNavDialogState s;
            if (!navState(s)) return false;
            // The dialog is not steered to the folder: this step holds until it shows it.
            if (s.folder != folder) return false;
            if (title) *title = s.title;
            windowtest::runLoopFor(100);
            screenshotDialog(s, screenshot);
            return true;
          },
          [name] {
            QxmNavDialogState s;
            if (!navState(s)) return false;
            for (size_t i = 0; i < s.rows.size(); ++i)
              if (s.rows[i] == name) {
                const Rect& r = s.rowBounds[i];
                windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                return true;
              }
            return false;
          },
          [] {
            QxmNavDialogState s;
            // Return waits for the selection, since the click takes effect only once the dialog's
            // loop has handled it; pressed earlier, it could accept nothing or another row.
            if (!navState(s) || s.selected.size() != 1) return false;
            windowtest::pressKey("Return");
            return true;
          },
          [] {
            QxmNavDialogState s;
            return !navState(s);
          }};
}

std::vector<std::function<bool()>> cancelFileDialog(std::string* title) {
  return {[title] {
            QxmNavDialogState s;
            if (!navState(s)) return false;
            if (title) *title = s.title;
            windowtest::pressKey("Escape");
            return true;
          },
          [] {
            QxmNavDialogState s;
            return !navState(s);
          }};
}

bool fileDialogShown() {
  QxmNavDialogState s;
  return navState(s);
}

void screenshotAlert(const controltest::ShownAlert&, const char* name) {
  QxmAlertState s;
  if (name && QxmRunningAlert(&s)) windowtest::screenshotScreen(urect(s.bounds), name);
}

// Positions count from 0, and 4 and 6 belong to no command here. Embedding, removing and quitting
// fall to the empty path.
std::vector<int32> menuPath(int32 command) {
  switch (command) {
    case PApplication::kOpenCommand: return {0};
    case PApplication::kRefreshCommand: return {1};
    case PApplication::kCloseCommand: return {2};
    case PApplication::kCloseAndDeleteCommand: return {3};
    case PApplication::kSelectEditorCommand: return {5};
    case PApplication::kExtractCommand: return {7};
    default: return {};
  }
}

int32 menuBarHeight() { return 0; }

const char* libraryExtension() { return ".so"; }
const char* programExtension() { return ""; }
const char* applicationExtension() { return ".app"; }
} // namespace plexcarttest
