#pragma once
// Pieces every class of the toolkit's Windows layer shares: the module that holds this
// code, the system's major version, UTF-8/UTF-16 conversion and the GDI+ start-up
// reference. User-interface thread only.

#include <windows.h>

#include <cstdint>
#include <string>

namespace qxmgui {

// The instance handle of the library that contains the toolkit (the plug-in module).
HINSTANCE getModuleInstance();
// The major version number of the running system.
uint32_t getSystemMajorVersion();

// Converts a UTF-8 text to UTF-16 or back, for one call. A null source gives null; a
// conversion that fails gives the empty string. The result lives as long as the converter.
class WinTextConverter {
public:
  explicit WinTextConverter(const char* utf8) : narrowSource(utf8) {}
  explicit WinTextConverter(const wchar_t* utf16) : wideSource(utf16) {}
  WinTextConverter(const WinTextConverter&) = delete;
  WinTextConverter& operator=(const WinTextConverter&) = delete;

  const wchar_t* getWide();
  const char* getNarrow();

private:
  const char* narrowSource = nullptr;
  const wchar_t* wideSource = nullptr;
  std::wstring wide;
  std::string narrow;
  bool converted = false;
};

// UTF-8 form of at most `units` UTF-16 units (stops earlier at a terminator).
std::string narrowFromWide(const wchar_t* text, size_t units);

// The module's GDI+ start-up: the first reference starts GDI+, the last shuts it down.
void gdiplusAddReference();
void gdiplusReleaseReference();

} // namespace qxmgui
