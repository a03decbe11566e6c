// Windows bodies of the online help: HTML Help (hhctrl.ocx, loaded on first use) for the
// application's frame window; the shell opens the manual.
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>
#include "FNPath.h"
#include "UController.h"
#include "UOnlineHelp.h"

namespace {
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
constexpr UINT kDisplayTopic = 0x0000, kDisplayToc = 0x0001, kDisplayIndex = 0x0002;
constexpr UINT kCloseAll = 0x0012, kInitialize = 0x001C, kUninitialize = 0x001D;

HtmlHelpFunction gEntry = nullptr;

// An entry set through setHtmlHelpEntry wins over the system's. Otherwise the control is loaded
// once, and a failed load is remembered too: later calls get null without another try.
HtmlHelpFunction htmlHelp() {
  if (gEntry) return gEntry;
  static HtmlHelpFunction function = [] {
    HMODULE library = LoadLibraryA("hhctrl.ocx");
    return library ? reinterpret_cast<HtmlHelpFunction>(
                         reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")))
                   : nullptr;
  }();
  return function;
}
} // namespace

void UOnlineHelp::setHtmlHelpEntry(void* entry) {
  gEntry = reinterpret_cast<HtmlHelpFunction>(entry);
}

void UOnlineHelp::startViewer() {
  if (HtmlHelpFunction hh = htmlHelp()) {
    DWORD cookie = 0;
    // The control writes a cookie here that must be given back when it is uninitialized.
    hh(nullptr, nullptr, kInitialize, reinterpret_cast<DWORD_PTR>(&cookie));
    cookie_ = static_cast<intptr_t>(cookie);
  }
}

void UOnlineHelp::stopViewer() {
  if (HtmlHelpFunction hh = htmlHelp()) {
    // The help windows have to be closed before the control is uninitialized.
    hh(nullptr, nullptr, kCloseAll, 0);
    hh(nullptr, nullptr, kUninitialize, static_cast<DWORD_PTR>(cookie_));
  }
}

void UOnlineHelp::closeViewerWindows() {
  if (HtmlHelpFunction hh = htmlHelp()) hh(nullptr, nullptr, kCloseAll, 0);
}

// False means only that HTML Help is not available; the result of the call itself is not looked
// at. A topic's target joins file and path, as in "manual.chm::/page.htm", while contents and
// index pass the file alone.
bool UOnlineHelp::showPage(const Page& page) {
  HtmlHelpFunction hh = htmlHelp();
  if (!hh) return false;
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  FString target = page.helpFile;
  UINT command = kDisplayTopic;
  if (page.command == kTopic) {
    target += "::";
    target += page.path;
  } else {
    command = page.command == kContents ? kDisplayToc : kDisplayIndex;
  }
  hh(frame, target.text(), command, 0);
  return true;
}

bool UOnlineHelp::allModifiersHeld() {
  // The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
  return (GetKeyState(VK_SHIFT) & 0x8000) && (GetKeyState(VK_MENU) & 0x8000) &&
         (GetKeyState(VK_CONTROL) & 0x8000);
}

bool UOnlineHelp::openDocument(const FNPath& file) {
  FString folder;
  file.getFolder(folder);
  const HINSTANCE r = ShellExecuteA(nullptr, "open", file.getNativePath().text(), nullptr,
                                    folder.isEmpty() ? nullptr : folder.text(), SW_SHOWNORMAL);
  // ShellExecuteA reports success by a value above 32; smaller ones are error codes.
  return reinterpret_cast<INT_PTR>(r) > 32;
}
