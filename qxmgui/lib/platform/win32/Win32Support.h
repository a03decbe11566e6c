#pragma once
// Pieces every class of the toolkit's Windows layer shares: the module that holds this
// code, the system's major version, UTF-8/UTF-16 conversion and the GDI+ start-up
// reference. User-interface thread only.

#include <windows.h>
#include <unknwn.h>

#include <cstdint>
#include <initializer_list>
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
  explicit WinTextConverter(const char* utf8) : narrowSource_(utf8) {}
  explicit WinTextConverter(const wchar_t* utf16) : wideSource_(utf16) {}
  WinTextConverter(const WinTextConverter&) = delete;
  WinTextConverter& operator=(const WinTextConverter&) = delete;

  const wchar_t* getWide();
  const char* getNarrow();

private:
  const char* narrowSource_ = nullptr;
  const wchar_t* wideSource_ = nullptr;
  std::wstring wide_;
  std::string narrow_;
  bool converted_ = false;
};

// UTF-8 form of at most `units` UTF-16 units (stops earlier at a terminator).
std::string narrowFromWide(const wchar_t* text, size_t units);

// QueryInterface of a COM object reached through one interface pointer: for IUnknown and
// the given interfaces that pointer with one more reference, E_NOINTERFACE for others.
template <typename Interface>
HRESULT queryInterface(Interface* self, REFIID iid, void** object,
                       std::initializer_list<const IID*> ids) {
  if (!object) return E_POINTER;
  bool match = IsEqualIID(iid, IID_IUnknown);
  for (const IID* id : ids) match = match || IsEqualIID(iid, *id);
  if (!match) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = self;
  self->AddRef();
  return S_OK;
}

// The module's GDI+ start-up: the first reference starts GDI+, the last shuts it down.
void gdiplusAddReference();
void gdiplusReleaseReference();

} // namespace qxmgui
