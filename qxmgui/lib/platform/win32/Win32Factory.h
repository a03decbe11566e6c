#pragma once
// The Windows layer's platform factory: frames, bitmaps, GDI+ fonts, UTF-16 strings and
// thread timers for the toolkit core. Installed by installWin32Platform().

#include "../IPlatformFactory.h"

namespace qxmgui {

// Installs the Windows factory (once; later calls keep it).
void installWin32Platform();

class Win32Factory : public IPlatformFactory {
public:
  IPlatformFrame* createFrame(IPlatformFrameCallback* frame, const CRect& size,
                              void* parent) override;
  uint32_t getTicks() override;
  IPlatformBitmap* createBitmap(const CPoint* size) override;
  IPlatformBitmap* createBitmapFromPath(const char* absolutePath) override;
  IPlatformFont* createFont(const char* name, CCoord size, int32_t style) override;
  bool getAllFontFamilies(std::list<std::string>& names) override;
  IPlatformString* createString(const char* utf8String) override;
  IPlatformTimer* createTimer(IPlatformTimerCallback* callback) override;
  CNewFileSelector* createFileSelector(CFrame* frame, int32_t style) override;
};

} // namespace qxmgui
