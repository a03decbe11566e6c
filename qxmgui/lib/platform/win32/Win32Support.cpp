/*
 * Supplies what the Windows classes share: the module handle, the system version, text conversion
 * and a counted GDI+ start-up. The converter works on first request and keeps its result, so the
 * returned pointer stays valid with it. The GDI+ count lives in one global object whose
 * constructor starts GDI+ and whose destructor shuts it down; each added reference needs one
 * release.
 */
#include "Win32Support.h"

#include "../../CFontDesc.h"
#include "../../CBaseObject.h"

#include <gdiplus.h>

#include <cstring>

namespace qxmgui {

// Finds the module from an address inside it, because a null module name would give the host
// program instead. The module's reference count is left unchanged, so this does not keep it
// loaded.
HINSTANCE getModuleInstance() {
  static HINSTANCE instance = nullptr;
  if (!instance) {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&getModuleInstance), &module);
    instance = module;
  }
  return instance;
}

// A failed query gives 0, which sends callers that test for version 6 down their path for older
// systems.
uint32_t getSystemMajorVersion() {
  OSVERSIONINFOW info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
  return info.dwMajorVersion;
}

const wchar_t* WinTextConverter::getWide() {
  if (wideSource_) return wideSource_;
  if (!narrowSource_) return nullptr;
  if (!converted_) {
    // Set before the attempt, so a failed conversion is not repeated and stays empty.
    converted_ = true;
    // Length -1 makes the count include the terminator: "abc" gives 4, and the string is cut back
    // to 3 below.
    int n = MultiByteToWideChar(CP_UTF8, 0, narrowSource_, -1, nullptr, 0);
    if (n > 0) {
      wide_.assign(static_cast<size_t>(n), L'\0');
      if (MultiByteToWideChar(CP_UTF8, 0, narrowSource_, -1, &wide_[0], n) <= 0)
        wide_.clear();
      else
        wide_.resize(static_cast<size_t>(n - 1));
    }
  }
  return wide_.c_str();
}

const char* WinTextConverter::getNarrow() {
  if (narrowSource_) return narrowSource_;
  if (!wideSource_) return nullptr;
  if (!converted_) {
    converted_ = true;
    narrow_ = narrowFromWide(wideSource_, static_cast<size_t>(-1) / 4);
  }
  return narrow_.c_str();
}

std::string narrowFromWide(const wchar_t* text, size_t units) {
  if (!text) return std::string();
  // The length is measured within the limit, since a fixed array may be full and have no
  // terminator. With an explicit length the byte count has no terminator either.
  size_t length = 0;
  while (length < units && text[length]) length++;
  if (length == 0) return std::string();
  int n =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], n, nullptr,
                          nullptr) <= 0)
    return std::string();
  return out;
}

namespace {

// Holds the GDI+ start-up token while referenced.
class GDIPlusGlobals : public CBaseObject {
public:
  GDIPlusGlobals() {
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  bool isTypeOf(const char* className) const override {
    return std::strcmp(className, "GDIPlusGlobals") == 0 || CBaseObject::isTypeOf(className);
  }

protected:
  ~GDIPlusGlobals() override {
    // The global fonts' platform fonts are GDI+ objects: they go before GDI+ does.
    CFontDesc::cleanup();
    Gdiplus::GdiplusShutdown(token_);
  }

private:
  ULONG_PTR token_ = 0;
};

GDIPlusGlobals* gGdiplus = nullptr;

} // namespace

void gdiplusAddReference() {
  if (gGdiplus)
    gGdiplus->remember();
  else
    gGdiplus = new GDIPlusGlobals;
}

void gdiplusReleaseReference() {
  if (!gGdiplus) return;
  // Read before forget, which may delete the object. A count of 1 means this call ends it, and the
  // cleared pointer lets a later reference start GDI+ again.
  int32_t count = gGdiplus->getNbReference();
  gGdiplus->forget();
  if (count == 1) gGdiplus = nullptr;
}

} // namespace qxmgui
