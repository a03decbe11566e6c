// The Windows file dialogs of the monitor's file selector (ANSI forms).
#include "CFileSelector.h"

#include "Lisquant.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The record of the dialog that is open (the dialogs are modal, one at a time).
const QxmFileSelect* openRecord = nullptr;

// Shows the current folder in the dialog's title at each folder change, as "title - [folder]". The
// hook is not handed the record, so it takes the title from openRecord.
UINT_PTR CALLBACK saveHook(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
  if (!notify || notify->hdr.code != CDN_FOLDERCHANGE) return 0;
  // With an Explorer-style dialog the hook's window is a child; the title and the folder belong to
  // its parent.
  HWND parent = GetParent(dialog);
  char folder[MAX_PATH] = "";
  SendMessageA(parent, CDM_GETFOLDERPATH, sizeof(folder), reinterpret_cast<LPARAM>(folder));
  char base[1024] = "";
  if (openRecord && openRecord->title[0]) {
    std::snprintf(base, sizeof(base), "%.1023s", openRecord->title);
  } else {
    // Without a title in the record the base is read back from the window, where an earlier folder
    // may stand: "Save As - [C:\a]" is cut to "Save As", so folders do not pile up.
    GetWindowTextA(parent, base, sizeof(base));
    // The dialog's own title, cut before the character ahead of its first "-".
    if (char* dash = std::strchr(base, '-')) *(dash > base ? dash - 1 : dash) = 0;
  }
  char title[2048];
  std::snprintf(title, sizeof(title), "%s - [%s]", base, folder);
  SetWindowTextA(parent, title);
  return 0;
}

// Finds the module that holds this code by the address of one of its functions, as that may be a
// library and not the program itself. The reference count is left alone, so nothing has to be
// released.
HINSTANCE moduleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&saveHook), &module);
  return module;
}

// Null, which opens the dialog without an owner, when there is no effect or its editor is not a
// LisquantEditorLink.
HWND ownerWindow(AudioEffectX* effect) {
  if (!effect) return nullptr;
  LisquantEditorLink* editor = dynamic_cast<LisquantEditorLink*>(effect->getEditor());
  return editor ? static_cast<HWND>(editor->frameWindow()) : nullptr;
}

// The folder dialog's filter: a pattern no file matches, so only folders are listed.
const char kHideFiles[] = "HideFileFilter\0HideFileFilter";

// State of the folder dialog while it is open (one modal dialog at a time).
struct FolderChoice {
  // The dialog and the button's procedure are set by folderHook once the dialog is ready and
  // cleared when it is destroyed; chosen outlives them for showPlatformDialog to read.
  HWND dialog = nullptr;
  WNDPROC buttonProc = nullptr;
  char chosen[MAX_PATH] = "";
};
FolderChoice folderChoice;

// An empty text stands for no folder, as after a negative answer to the message.
void folderShown(HWND dialog, char* folder, std::size_t size) {
  folder[0] = 0;
  if (SendMessageA(dialog, CDM_GETFOLDERPATH, static_cast<WPARAM>(size),
                   reinterpret_cast<LPARAM>(folder)) < 0)
    folder[0] = 0;
  folder[size - 1] = 0;
}

// The folder dialog's OK button: keeps its text "Select"; a click that only entered a
// folder leaves the dialog open, any other click chooses the folder shown.
LRESULT CALLBACK selectButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = folderChoice.buttonProc;
  if (message == WM_SETTEXT) {
    const char* text = reinterpret_cast<const char*>(lParam);
    // Other texts are dropped before the button sees them, so the dialog cannot relabel it.
    if (!text || std::strcmp(text, "Select") != 0) return FALSE;
  }
  if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && folderChoice.dialog) {
    HWND dialog = folderChoice.dialog;
    char before[MAX_PATH], after[MAX_PATH];
    folderShown(dialog, before, sizeof(before));
    // The click runs between two readings of the folder. From C:\a to C:\a\b it entered a folder
    // and the dialog stays; with C:\a both times, that folder is chosen.
    LRESULT result = CallWindowProcA(original, button, message, wParam, lParam);
    folderShown(dialog, after, sizeof(after));
    if (after[0] && std::strcmp(before, after) != 0) return result;
    std::memcpy(folderChoice.chosen, after, sizeof(after));
    // Posted, not sent, so that the button finishes this message before the dialog closes. The
    // dialog then ends as if cancelled, which is why showPlatformDialog reads chosen.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return result;
  }
  return CallWindowProcA(original, button, message, wParam, lParam);
}

UINT_PTR CALLBACK folderHook(HWND hookDialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message == WM_DESTROY) {
    if (folderChoice.dialog && folderChoice.buttonProc) {
      SetWindowLongPtrA(GetDlgItem(folderChoice.dialog, IDOK), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(folderChoice.buttonProc));
    }
    folderChoice.dialog = nullptr;
    folderChoice.buttonProc = nullptr;
    return 0;
  }
  if (message != WM_NOTIFY) return 0;
  const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
  if (!notify) return 0;
  HWND dialog = GetParent(hookDialog);
  if (notify->hdr.code == CDN_INITDONE) {
    const int hidden[] = {edt1, cmb13, stc3, cmb1, stc2};
    for (int id : hidden) SendMessageA(dialog, CDM_HIDECONTROL, id, 0);
    SendMessageA(dialog, CDM_SETCONTROLTEXT, stc4, reinterpret_cast<LPARAM>("Look in"));
    SendMessageA(dialog, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>("Select"));
    SendMessageA(dialog, CDM_SETCONTROLTEXT, IDCANCEL, reinterpret_cast<LPARAM>("Cancel"));
    HWND ok = GetDlgItem(dialog, IDOK);
    // Swapping twice would store selectButtonProc as the original and make it call itself without
    // end.
    if (ok && !folderChoice.buttonProc) {
      folderChoice.dialog = dialog;
      folderChoice.buttonProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&selectButtonProc)));
    }
  } else if (notify->hdr.code == CDN_FILEOK) {
    folderShown(dialog, folderChoice.chosen, sizeof(folderChoice.chosen));
  }
  return 0;
}

} // namespace

int32 CFileSelector::showPlatformDialog(QxmFileSelect* record) {
  int32 command = record->command;
  // Command 0 opens one file, 1 saves, 2 opens several and 3 chooses a folder.
  if (command < 0 || command > 3) return 0;
  bool save = command == 1;
  char filter[4096];
  if (command == 3) {
    std::memcpy(filter, kHideFiles, sizeof(kHideFiles));
  } else if (!buildFilter(*record, save, filter, sizeof(filter))) {
    return 0;
  }
  // Several files need room for the folder and every name.
  std::vector<char> fileName(command == 2 ? 102400 : 1024, 0);
  char fileTitle[64] = "";
  // Holds eight characters and a zero; the precision in the format below also ends the reading of
  // a field that lacks its terminator.
  char defaultExtension[9] = "";
  if (save && record->fileTypes && record->nbFileTypes > 0)
    std::snprintf(defaultExtension, sizeof(defaultExtension), "%.8s", record->fileTypes[0].dosType);
  char title[1024];
  std::snprintf(title, sizeof(title), "%.1023s", record->title);

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof(ofn));
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = ownerWindow(effect_);
  ofn.hInstance = moduleInstance();
  // Saving without file types leaves the filter empty, and the dialog then gets none.
  ofn.lpstrFilter = filter[0] ? filter : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = fileName.data();
  // The last byte is withheld and stays zero from the vector's fill, so the text ends inside the
  // buffer.
  ofn.nMaxFile = static_cast<DWORD>(fileName.size() - 1);
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof(fileTitle);
  ofn.lpstrInitialDir = record->initialPath;
  ofn.lpstrTitle = title[0] ? title : nullptr;
  BOOL chosen = FALSE;
  openRecord = record;
  const DWORD loadFlags =
      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
  switch (command) {
    case 0:
      ofn.Flags = loadFlags;
      chosen = GetOpenFileNameA(&ofn);
      break;
    case 1:
      ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
      ofn.lpfnHook = saveHook;
      ofn.lpstrDefExt = defaultExtension[0] ? defaultExtension : nullptr;
      chosen = GetSaveFileNameA(&ofn);
      break;
    case 2:
      ofn.Flags = loadFlags | OFN_ALLOWMULTISELECT;
      chosen = GetOpenFileNameA(&ofn);
      break;
    case 3:
      ofn.Flags =
          OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
      ofn.lpfnHook = folderHook;
      // Clears the previous dialog's folder, which a cancel would otherwise return, and lets
      // folderHook take over the new button.
      folderChoice = FolderChoice();
      chosen = GetOpenFileNameA(&ofn);
      break;
  }
  // The record is the caller's, so the pointer to it is dropped as soon as the dialog ends.
  openRecord = nullptr;
  if (command == 3 && (!chosen || !fileName[0])) {
    // The dialog was closed by the Select button: the folder shown is the answer.
    char folder[MAX_PATH];
    // Copied out before the reset below empties it.
    std::memcpy(folder, folderChoice.chosen, sizeof(folder));
    folderChoice = FolderChoice();
    if (!folder[0]) return 0;
    return returnOnePath(record, folder) ? 1 : 0;
  }
  if (!chosen) return 0;
  if (command == 2) return takeMultiplePaths(record, fileName.data(), fileName.size());
  return returnOnePath(record, fileName.data()) ? 1 : 0;
}
