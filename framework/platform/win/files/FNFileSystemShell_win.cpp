// Windows bodies of the shell services: the hidden device window that turns the system's
// volume news into notifications, and the Explorer asked to show a file selected.
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FString.h"
#include <windows.h>
#include <dbt.h>
#include <shlobj.h>

namespace {
const char kDeviceWindowClass[] = "MarnovaskDevWnd";
HWND gDeviceWindow = nullptr;
bool gClassRegistered = false;

// Notifies only about media arriving in or leaving a drive; every message still goes on to the
// default procedure.
LRESULT CALLBACK deviceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE &&
      (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && lParam) {
    // The device type must be checked first, as only a volume record has the flags and unit mask
    // read below.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
      const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
      if (volume->dbcv_flags & DBTF_MEDIA) {
        FNPath* root = FNPath::forDrive(volume->dbcv_unitmask);
        FNFileSystem::global().notifyVolumeChange(wParam == DBT_DEVICEARRIVAL
                                                      ? FNFileSystem::kVolumeArrived
                                                      : FNFileSystem::kVolumeRemoved,
                                                  root);
        // Gives up the reference obtained from forDrive, which may have returned null.
        if (root) root->release();
      }
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

bool FNFileSystem::openDeviceWindow() {
  if (gDeviceWindow) return true;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!gClassRegistered) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = deviceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kDeviceWindowClass;
    // A class already registered under this name is good enough; other errors fail.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    gClassRegistered = true;
  }
  // This is a top-level window without the visible style. Volume broadcasts reach top-level
  // windows but would not reach a message-only one.
  gDeviceWindow = CreateWindowExA(0, kDeviceWindowClass, "", 0, 0, 0, 100, 100, nullptr, nullptr,
                                  instance, nullptr);
  return gDeviceWindow != nullptr;
}

void FNFileSystem::closeDeviceWindow() {
  if (gDeviceWindow) DestroyWindow(gDeviceWindow);
  // The class stays registered, so a later open only has to create the window.
  gDeviceWindow = nullptr;
}

// The folder opens with the item selected; the answer is the shell's.
bool FNFileSystem::revealNative(FNPath* path, bool) {
  const FString native = path->getNativePath();
  // The length of -1 below makes the conversion include the NUL; a path that does not fit gives 0
  // and so false.
  wchar_t wide[MAX_PATH];
  if (native.isEmpty() || MultiByteToWideChar(CP_ACP, 0, native.text(), -1, wide, MAX_PATH) == 0)
    return false;
  const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(wide);
  bool shown = false;
  if (item) {
    // With a count of zero, the item itself is selected in its parent folder.
    shown = SUCCEEDED(SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
    ILFree(item);
  }
  // Only a successful start is balanced. A thread already running in another COM mode gets a
  // failure code and must not be uninitialized here.
  if (SUCCEEDED(initialized)) CoUninitialize();
  return shown;
}
