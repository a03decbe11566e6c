// The Windows common dialogs of the file selector: the open dialog (one or several files),
// the save dialog and the folder browser. The hook keeps the dialog's place in the defaults,
// names the folder in the title, shows the added panel below the standard controls (in the
// program's empty child template "IDEmptyTemplate") and tells the added view about changes.
#include "FNFileSystem.h"
#include "UAddedWindow.h"
#include "UCommonDialog_win.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UFileSelector.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <string>
#include <vector>
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

namespace {
UTranslatableString kSelect = {"Select", 0};
UTranslatableString kSave = {"Save", 0};
UTranslatableString kSelectDirectory = {"Select directory", 0};
UTranslatableString kFilesOfType = {"Files of type:", 0};
UTranslatableString kFileName = {"File name:", 0};
UTranslatableString kLookIn = {"Look in:", 0};
UTranslatableString kCancel = {"Cancel", 0};
UTranslatableString kOpen = {"Open", 0};
// The trailing space matters: askReplace puts the file name and a question mark straight after
// this text.
UTranslatableString kReplace = {"Do you want to replace ", 0};
UTranslatableString kOk = {"OK", 0};
UTranslatableString kCreate = {"Create", 0};
UTranslatableString kNewDirectory = {"Select/Create new directory", 0};
// The %s here and in the next text is filled by withFolder, which replaces the first one only.
UTranslatableString kAlreadyExists = {"The directory:\n%s\nalready exists!", 0};
UTranslatableString kFileSelectorNotValid = {"The selected path:\n%s\nis not valid.", 0};

// The dialog's control ids of the texts set at start.
constexpr int kFileTypeLabel = 1089;
constexpr int kFileNameLabel = 1090;
constexpr int kLookInLabel = 1091;
constexpr DWORD kOpenFlags = 0x881824;
constexpr DWORD kSaveFlags = 0x880024;
// The program's empty child dialog template of the added panel.
constexpr const char* kEmptyTemplate = "IDEmptyTemplate";

// Picks the owner by falling through three choices: the given parent's native window, the active
// window's, then the frame window. A window without a native handle is passed over.
HWND fileSelectorOwnerWindow(UWindow* parent) {
  if (parent && parent->getNativeHandle()) return static_cast<HWND>(parent->getNativeHandle());
  IViewServices& controller = IViewServices::get();
  if (UWindow* active = controller.getActiveWindow())
    if (active->getNativeHandle()) return static_cast<HWND>(active->getNativeHandle());
  return static_cast<HWND>(controller.getFrameWindow());
}

// Lives on the stack of runOpenDialog or runSaveDialog, which holds it for as long as the modal
// dialog runs. The hook gets its address through lCustData.
struct HookState {
  UFileSelector* selector = nullptr;
  bool open = true;
  // The text last reported from CDN_SELCHANGE, kept so that a repeated notification for the same
  // selection is dropped.
  std::string lastSelection;
};

// The common dialog's text for the message (CDM_GETFOLDERPATH, CDM_GETFILEPATH), as long as
// it is: the buffer grows to the size the dialog asks for.
std::string dialogText(HWND dialog, UINT message) {
  // A call with no buffer only asks for the size; zero or a negative answer means there is no such
  // text, and the result is empty.
  LRESULT needed = SendMessageA(dialog, message, 0, 0);
  if (needed <= 0) return std::string();
  // The extra zero byte keeps the text terminated whatever the dialog writes.
  std::vector<char> text(static_cast<size_t>(needed) + 1, 0);
  if (SendMessageA(dialog, message, static_cast<WPARAM>(text.size()),
                   reinterpret_cast<LPARAM>(text.data())) <= 0)
    return std::string();
  return std::string(text.data());
}

// The current selection; in the several-files dialog the first quoted name in the folder.
std::string currentSelection(HWND dialog, bool several) {
  std::string text = dialogText(dialog, CDM_GETFILEPATH);
  if (!several) return text;
  const size_t quote = text.find('"');
  // Without quotes the text is taken as one complete path.
  if (quote == std::string::npos) return text;
  const size_t end = text.find('"', quote + 1);
  std::string folder = dialogText(dialog, CDM_GETFOLDERPATH);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  // For the folder C:\docs and the text C:\docs\"a.txt" "b.txt", the quotes are at 8 and 14, so 5
  // characters from 9 are taken and the result is C:\docs\a.txt. Without a closing quote the rest
  // of the text is the name.
  return folder +
         text.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1);
}

// Reports a selection to the selector only when it exists on disk. Half-typed names and shell
// items without a file path have no attributes and are dropped silently.
void tellSelection(HookState& state, const std::string& text) {
  if (text.empty()) return;
  const DWORD attributes = GetFileAttributesA(text.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  FNPath* path = new (std::nothrow)
      FNPath(text.c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FPath::kFolder : FPath::kFile);
  if (!path) return;
  FNFileSystem::global().resolveLink(path);
  state.selector->notify(UFileSelector::kNewSelectedPath, path);
  // Gives up this function's own reference once the notification has returned.
  path->dropReference();
}

// Applies the stored corner only if it lies on the main screen, less a 5-pixel strip at the right
// and bottom. On a screen 1920 wide starting at 0, a left edge of 1914 is used and 1915 is not.
// Otherwise the dialog stays where the system put it.
void restorePosition(HWND dialog) {
  const UPoint where = UFileSelector::getLocation();
  URect screen;
  UDesktop::getMainScreenRect(screen);
  screen.right -= 5;
  screen.bottom -= 5;
  if (where.h >= screen.left && where.h < screen.right && where.v >= screen.top &&
      where.v < screen.bottom)
    SetWindowPos(dialog, nullptr, where.h, where.v, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Runs for the hook's child dialog, so the common dialog itself is its parent. Each path returns
// 0, which leaves the default handling to the system.
UINT_PTR CALLBACK fileHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  HookState* state = reinterpret_cast<HookState*>(GetWindowLongPtrA(hook, GWLP_USERDATA));
  HWND dialog = GetParent(hook);
  if (message == WM_INITDIALOG) {
    SetWindowLongA(hook, GWL_STYLE,
                   GetWindowLongA(hook, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // With WM_INITDIALOG, lParam points to the record that dialogRecord filled; this is where the
    // state comes from.
    const OPENFILENAMEA* record = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    state = reinterpret_cast<HookState*>(record->lCustData);
    // Must come before placeAddedWindow: that resizes the hook, and the WM_SIZE sent during the
    // call already looks for the state here.
    SetWindowLongPtrA(hook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    if (state) {
      state->selector->placeAddedWindow(hook);
      state->lastSelection.clear();
    }
    return 0;
  }
  // Messages that arrive before WM_INITDIALOG find no state yet.
  if (!state) return 0;
  if (message == WM_SIZE) {
    // The panel keeps its left edge and is as wide as the dialog's client area.
    UAddedWindow* added = state->selector->getAddedWindow();
    RECT client;
    if (added && added->getNativeHandle() && GetClientRect(dialog, &client)) {
      HWND panel = static_cast<HWND>(added->getNativeHandle());
      RECT r;
      GetWindowRect(panel, &r);
      // The mapped rectangle serves only for the panel's height, since the position is left alone
      // by SWP_NOMOVE.
      MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(panel, nullptr, 0, 0, client.right, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    if (!state->open) IViewServices::get().killFocus();
    RECT r;
    // The common dialog still exists while its child is destroyed, so its corner can be read here;
    // restorePosition uses it the next time.
    if (GetWindowRect(dialog, &r)) UFileSelector::setLocation(UPoint(r.left, r.top));
    return 0;
  }
  if (message != WM_NOTIFY) return 0;
  const OFNOTIFYA* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
  UFileSelector* selector = state->selector;
  const bool several = selector->getMode() == UFileSelector::kOpenFiles;
  switch (note->hdr.code) {
    // Sent when the system has finished arranging the controls, so the texts and the position set
    // here are not overwritten by its own layout.
    case CDN_INITDONE: {
      SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileTypeLabel,
                   reinterpret_cast<LPARAM>(UTranslatableString::get(kFilesOfType)));
      SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameLabel,
                   reinterpret_cast<LPARAM>(UTranslatableString::get(kFileName)));
      SendMessageA(dialog, CDM_SETCONTROLTEXT, kLookInLabel,
                   reinterpret_cast<LPARAM>(UTranslatableString::get(kLookIn)));
      SendMessageA(dialog, CDM_SETCONTROLTEXT, IDCANCEL,
                   reinterpret_cast<LPARAM>(UTranslatableString::get(kCancel)));
      SendMessageA(dialog, CDM_SETCONTROLTEXT, IDOK,
                   reinterpret_cast<LPARAM>(UTranslatableString::get(state->open ? kOpen : kSave)));
      restorePosition(dialog);
      break;
    }
    case CDN_TYPECHANGE:
      // The dialog counts filters from 1 and the selector counts types from 0: filter 3 is type 2.
      selector->notify(UFileSelector::kNewFileType,
                       selector->getFileType(static_cast<int32>(note->lpOFN->nFilterIndex) - 1));
      break;
    case CDN_FOLDERCHANGE: {
      // The folder is shown whole: the title grows with it.
      const std::string title = std::string(selector->getTitle().text()) + " - [" +
                                dialogText(dialog, CDM_GETFOLDERPATH) + "]";
      SetWindowTextA(dialog, title.c_str());
      // An open dialog reports the path now selected; a save dialog only says that the folder
      // changed, with no path.
      if (state->open)
        tellSelection(*state, currentSelection(dialog, several));
      else
        selector->notify(UFileSelector::kNewSelectedFolder, nullptr);
      break;
    }
    case CDN_SELCHANGE: {
      if (!state->open) break;
      const std::string text = currentSelection(dialog, several);
      // Only a text that differs from the last one reaches tellSelection.
      if (text == state->lastSelection) break;
      state->lastSelection = text;
      tellSelection(*state, text);
      break;
    }
    default: break;
  }
  return 0;
}

// The start folder and proposed name of a start path.
void startOf(const FNPath* start, bool withExtension, std::string& folder, std::string& name) {
  // Both results are cleared first, so without a start path they come back empty. A folder gives a
  // folder and no name; a file gives both.
  folder.clear();
  name.clear();
  if (!start) return;
  if (start->isFolder()) {
    folder = start->getFullPath().text();
    return;
  }
  FString text;
  start->getFolder(text);
  folder = text.text();
  FString base;
  // The full name is also the fallback when the name without its extension cannot be had.
  if (withExtension || !start->getNameWithoutExtension(base))
    name = start->getName().text();
  else
    name = base.text();
}

// Handed to acceptSaveAnswer as its question. The save dialog has closed by then, so the frame
// window owns the box. Anything but Yes counts as no.
bool askReplace(FNPath* path) {
  const std::string question =
      std::string(UTranslatableString::get(kReplace)) + path->getName().text() + "?";
  return MessageBoxA(static_cast<HWND>(IViewServices::get().getFrameWindow()), question.c_str(),
                     FNPath::getApplicationName().text(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The folder browser's state across its re-openings after a folder was made.
struct BrowseState {
  std::string start;   // the start folder's text
  std::string folder;  // the folder selected now
  bool reopen = false; // a folder was just made: the browser opens again, selecting it
  // The browser's top left corner on the screen, noted just before it closes.
  POINT position = {};
  // The button's own procedure, to which createButtonProc passes each message on.
  WNDPROC buttonProc = nullptr;
};

// The prompt's text with the folder in place of %s, as long as it is.
std::string withFolder(const char* format, const std::string& folder) {
  std::string text = format;
  // Plain replacement instead of printf formatting: a percent sign in the folder's name has no
  // effect, and a format without %s comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, folder);
  return text;
}

// Asks for a name and makes that folder inside the selected one. On success the browser is closed
// so that runFolderDialog can open it again on the new folder; on failure it stays open after a
// message.
void createFolder(HWND button, BrowseState& state) {
  HWND browser = GetParent(button);
  // The 256 characters are the least that showNativePrompt accepts.
  char name[256] = {};
  if (!showNativePrompt(browser, UTranslatableString::get(kNewDirectory),
                        UFileSelector::createPromptLabel(state.folder).c_str(), name) ||
      !name[0])
    return;
  std::string made = state.folder;
  if (!made.empty() && made.back() != '\\') made += '\\';
  made += name;
  if (CreateDirectoryA(made.c_str(), nullptr)) {
    state.folder = made;
    // From here on browseCallback ignores selection changes, so the closing browser cannot replace
    // the new folder in the state.
    state.reopen = true;
    RECT r;
    if (GetWindowRect(browser, &r)) state.position = {r.left, r.top};
    // Posted, not sent: the click is still being handled in the button's procedure, and the
    // browser with its button must outlive it.
    PostMessageA(browser, WM_CLOSE, 0, 0);
    return;
  }
  // Looks at the disk only after the failure, to choose between the message for a name already
  // taken and the one for a path that is not valid.
  FNPath probe(made.c_str(), FPath::kFolder);
  FNFileSystem& files = FNFileSystem::global();
  const bool exists = files.isFolder(&probe) || files.exists(&probe);
  const std::string message =
      withFolder(UTranslatableString::get(exists ? kAlreadyExists : kFileSelectorNotValid), made);
  MessageBoxA(browser, message.c_str(), FNPath::getApplicationName().text(), MB_ICONERROR);
}

LRESULT CALLBACK createButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  BrowseState* state = reinterpret_cast<BrowseState*>(GetWindowLongPtrA(button, GWLP_USERDATA));
  if (!state) return DefWindowProcA(button, message, wParam, lParam);
  // The button finishes its own mouse handling first, releasing the capture, before createFolder
  // opens a modal prompt.
  const LRESULT answer = CallWindowProcA(state->buttonProc, button, message, wParam, lParam);
  if (message == WM_LBUTTONUP) createFolder(button, *state);
  return answer;
}

// Translates the browser's texts and adds the create button in the row of the OK button, with the
// same size and font. It runs again for each re-opening, as each browser is a new window.
void addCreateButton(HWND browser, BrowseState& state) {
  SetWindowTextA(browser, UTranslatableString::get(kSelectDirectory));
  SetDlgItemTextA(browser, IDOK, UTranslatableString::get(kOk));
  SetDlgItemTextA(browser, IDCANCEL, UTranslatableString::get(kCancel));
  HWND first = GetDlgItem(browser, IDOK);
  if (!first) return;
  RECT r;
  GetWindowRect(first, &r);
  POINT topLeft = {r.left, r.top};
  ScreenToClient(browser, &topLeft);
  // The style is copied from the OK button, less the default-button bit, so that OK stays the only
  // default.
  HWND button = CreateWindowExA(
      0, "BUTTON", UTranslatableString::get(kCreate),
      static_cast<DWORD>(GetWindowLongA(first, GWL_STYLE)) & ~static_cast<DWORD>(BS_DEFPUSHBUTTON),
      10, topLeft.y, r.right - r.left, r.bottom - r.top, browser, nullptr,
      GetModuleHandleA(nullptr), nullptr);
  if (!button) return;
  SendMessageA(button, WM_SETFONT, static_cast<WPARAM>(SendMessageA(first, WM_GETFONT, 0, 0)),
               TRUE);
  // Set before the procedure is replaced, because createButtonProc reads the state from here.
  SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  state.buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(createButtonProc)));
  // The property is how browseCallback finds the button again to enable or disable it.
  SetPropA(browser, "QxmCreateButton", button);
}

// Prepares each browser when it opens and follows its selection; data is the BrowseState that
// runFolderDialog put in the record.
int CALLBACK browseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  BrowseState* state = reinterpret_cast<BrowseState*>(data);
  if (!state) return 0;
  if (message == BFFM_INITIALIZED) {
    addCreateButton(browser, *state);
    std::string select;
    if (state->reopen) {
      // Cleared at once, so that selection changes are followed again and a later Cancel really
      // ends the loop in runFolderDialog.
      state->reopen = false;
      SetWindowPos(browser, nullptr, state->position.x, state->position.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
      select = state->folder;
    } else {
      select = state->start;
      // A bare C: means the drive's current directory, not its root, so it becomes C:\.
      if (!select.empty() && select.back() == ':') select += '\\';
    }
    if (!select.empty())
      SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(select.c_str()));
  } else if (message == BFFM_SELCHANGED && !state->reopen) {
    char path[MAX_PATH] = {};
    // Shell items outside the file system have no path. The state then keeps the last real folder,
    // and the button is disabled.
    const bool valid =
        SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path) && path[0];
    if (valid) state->folder = path;
    const std::string drive = std::string(path).substr(0, 3);
    HWND button = static_cast<HWND>(GetPropA(browser, "QxmCreateButton"));
    if (button) EnableWindow(button, valid && GetDriveTypeA(drive.c_str()) != DRIVE_CDROM);
  }
  return 0;
}
// With an added panel the dialog gets the program's empty child template, which the hook
// sizes for the panel.
void useTemplate(OPENFILENAMEA& record, bool panel) {
  if (!panel) return;
  // Without this flag the dialog ignores the module and template name set below.
  record.Flags |= OFN_ENABLETEMPLATE;
  record.hInstance = GetModuleHandleA(nullptr);
  record.lpTemplateName = kEmptyTemplate;
}

// The common dialog's record for an open or a save: the filter with the type chosen, the
// name buffer, the start folder, the title and the hook with its state.
OPENFILENAMEA dialogRecord(HWND owner, const std::string& filter, int32 type,
                           std::vector<char>& buffer, char* fileTitle, DWORD fileTitleSize,
                           const std::string& folder, const char* title, HookState* state) {
  // The record only borrows its pointers: the filter, buffers, folder, title and state belong to
  // the caller and must stay alive and unmoved until the dialog returns.
  OPENFILENAMEA record = {};
  record.lStructSize = sizeof(record);
  record.hwndOwner = owner;
  record.lpstrFilter = filter.c_str();
  // Types count from 0 and filters from 1, so type 0 becomes filter 1.
  record.nFilterIndex = static_cast<DWORD>(type + 1);
  record.lpstrFile = buffer.data();
  // One byte less than the buffer has, so its last zero always remains.
  record.nMaxFile = static_cast<DWORD>(buffer.size() - 1);
  record.lpstrFileTitle = fileTitle;
  record.nMaxFileTitle = fileTitleSize;
  // Null leaves the choice of the start folder to the system.
  record.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  record.lpstrTitle = title;
  record.lpfnHook = fileHook;
  record.lCustData = reinterpret_cast<LPARAM>(state);
  return record;
}
} // namespace

// Called by the hook at WM_INITDIALOG. It widens the added view, creates its native panel inside
// the hook and then moves the hook below the standard controls. It returns false when there is no
// view or the panel cannot be made.
bool UFileSelector::placeAddedWindow(void* hookDialog) {
  HWND hook = static_cast<HWND>(hookDialog);
  HWND dialog = hook ? GetParent(hook) : nullptr;
  if (!addedView_ || !dialog) return false;
  // The view reaches from 105 to the right edge of the OK button, in the hook's coordinates.
  RECT ok = {};
  if (HWND button = GetDlgItem(dialog, IDOK)) {
    GetWindowRect(button, &ok);
    MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&ok), 2);
  }
  // Taken before the change: the top and bottom are kept, and the height is needed again for the
  // hook.
  const URect f = addedView_->getFrame();
  // Without a usable OK button the view keeps no negative width.
  const int32 right = ok.right > kAddedViewLeft ? static_cast<int32>(ok.right) : kAddedViewLeft;
  // With OK ending at 400 the view runs from 105 to 400, 295 wide; without the button the right
  // edge is 105 and the width 0.
  addedView_->setFrame(URect(kAddedViewLeft, f.top, right, f.bottom), true);
  RECT client = {};
  GetClientRect(dialog, &client);
  UAddedWindow* added = openAddedWindow();
  if (!added || !added->createNative(hook, client.right)) {
    closeAddedWindow();
    return false;
  }
  added->show();
  // The hook starts on the last row of the client area measured above. With a client height of 300
  // and a view 50 high it is placed at 299 and is 54 high.
  SetWindowPos(hook, nullptr, 0, client.bottom - 1, client.right, f.getHeight() + 4,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void UFileSelector::runOpenDialog() {
  save_ = 0;
  const char* title = title_.isEmpty() ? UTranslatableString::get(kSelect) : title_.text();
  std::string folder, name;
  startOf(startPath_, true, folder, name);
  // Gets the address of the selected type and may change it, so it must run before the record
  // takes that type.
  const std::string filter = buildOpenFilter(types_, &selectedType_);
  const size_t size = mode_ == kOpenFiles ? kFilesBufferSize : kFileBufferSize;
  // A longer proposed name gets a buffer that holds it.
  std::vector<char> buffer(name.size() + 1 > size ? name.size() + 1 : size, 0);
  // copy writes no terminator; the zero-filled buffer, at least one byte longer than the name,
  // supplies it.
  name.copy(buffer.data(), name.size());
  char fileTitle[64] = {};
  HookState state;
  state.selector = this;
  state.open = true;
  OPENFILENAMEA record = dialogRecord(fileSelectorOwnerWindow(parentWindow_), filter, selectedType_,
                                      buffer, fileTitle, sizeof(fileTitle), folder, title, &state);
  record.Flags = kOpenFlags | (mode_ == kOpenFiles ? OFN_ALLOWMULTISELECT : 0);
  useTemplate(record, addedView_ != nullptr);
  // A choice longer than the buffer (FNERR_BUFFERTOOSMALL) is refused, never shortened.
  if (GetOpenFileNameA(&record))
    acceptOpenAnswer(buffer.data(), buffer.size(), static_cast<int32>(record.nFilterIndex));
  // The test is on the results, not on the dialog's answer, so a cancel, a failed dialog and an
  // answer that gave no result are all reported alike.
  if (results_.count() == 0) notify(kCancelClicked, nullptr);
  closeAddedWindow();
}

// Works as runOpenDialog does, but proposes the name without its extension, takes one file only
// and lets acceptSaveAnswer ask before replacing.
void UFileSelector::runSaveDialog() {
  save_ = 1;
  const char* title = title_.isEmpty() ? UTranslatableString::get(kSave) : title_.text();
  std::string folder, name;
  startOf(startPath_, false, folder, name);
  // A selected index with no type behind it falls back to the first type before the record is
  // filled.
  if (!typeAt(selectedType_)) selectedType_ = 0;
  currentType_ = typeAt(0);
  const std::string filter = buildSaveFilter(types_);
  std::vector<char> buffer(name.size() + 1 > kFileBufferSize ? name.size() + 1 : kFileBufferSize,
                           0);
  name.copy(buffer.data(), name.size());
  char fileTitle[64] = {};
  HookState state;
  state.selector = this;
  state.open = false;
  OPENFILENAMEA record = dialogRecord(fileSelectorOwnerWindow(parentWindow_), filter, selectedType_,
                                      buffer, fileTitle, sizeof(fileTitle), folder, title, &state);
  record.Flags = kSaveFlags;
  useTemplate(record, addedView_ != nullptr);
  if (GetSaveFileNameA(&record))
    acceptSaveAnswer(buffer.data(), static_cast<int32>(record.nFilterIndex), askReplace);
  if (results_.count() == 0) notify(kCancelClicked, nullptr);
  closeAddedWindow();
}

void UFileSelector::runFolderDialog() {
  const char* title = title_.isEmpty() ? UTranslatableString::get(kSelectDirectory) : title_.text();
  std::string folder, name;
  startOf(startPath_, true, folder, name);
  // Declared outside the loop: it carries the new folder and the position from one browser to the
  // next.
  BrowseState state;
  state.start = folder;
  char display[MAX_PATH] = {};
  BROWSEINFOA info = {};
  info.hwndOwner = fileSelectorOwnerWindow(parentWindow_);
  info.pszDisplayName = display;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = browseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  LPITEMIDLIST chosen = nullptr;
  // Making a folder closes the browser; it opens again at its place with the new folder.
  do {
    // Null has two meanings. With reopen set, createFolder closed the browser and it opens again;
    // without it the user cancelled and the loop ends.
    chosen = SHBrowseForFolderA(&info);
  } while (!chosen && state.reopen);
  if (chosen) {
    // The shell's paths are at most MAX_PATH; a folder it cannot name gives no result.
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(chosen, path)) acceptFolderAnswer(path);
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
      // The shell allocated the item list and leaves it to the caller to free with the shell's
      // allocator, which is then released itself.
      allocator->Free(chosen);
      allocator->Release();
    }
  }
  if (results_.count() == 0) notify(kCancelClicked, nullptr);
  closeAddedWindow();
}
