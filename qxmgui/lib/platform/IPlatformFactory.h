#pragma once
// How the platform-free core reaches the platform layer's factories: the static creation
// operations of IPlatformFrame, IPlatformBitmap, IPlatformFont, IPlatformString and
// IPlatformTimer forward to the factory installed here. A platform layer installs its
// factory when it is loaded; without one, every creation answers null and the tick count
// is 0. Single-threaded like the rest of the toolkit.

#include "../CRect.h"

#include <cstdint>
#include <list>
#include <string>

namespace qxmgui {

class CFrame;
class CNewFileSelector;
class IPlatformBitmap;
class IPlatformFont;
class IPlatformFrame;
class IPlatformFrameCallback;
class IPlatformString;
class IPlatformTimer;
class IPlatformTimerCallback;

class IPlatformFactory {
public:
  virtual ~IPlatformFactory() = default;
  virtual IPlatformFrame* createFrame(IPlatformFrameCallback* frame, const CRect& size,
                                      void* parent) = 0;
  virtual uint32_t getTicks() = 0;
  virtual IPlatformBitmap* createBitmap(const CPoint* size) = 0;
  virtual IPlatformBitmap* createBitmapFromPath(const char* absolutePath) = 0;
  virtual IPlatformFont* createFont(const char* name, CCoord size, int32_t style) = 0;
  virtual bool getAllFontFamilies(std::list<std::string>& names) = 0;
  virtual IPlatformString* createString(const char* utf8String) = 0;
  virtual IPlatformTimer* createTimer(IPlatformTimerCallback* callback) = 0;
  // A platform file selector of that style, or null where the platform has none.
  virtual CNewFileSelector* createFileSelector(CFrame* frame, int32_t style) = 0;
};

// Installs the factory (not owned) and answers the one it replaces.
IPlatformFactory* setPlatformFactory(IPlatformFactory* factory);
IPlatformFactory* getPlatformFactory();

} // namespace qxmgui
