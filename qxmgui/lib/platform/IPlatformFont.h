#pragma once
// Platform side of fonts and strings: a platform font with its painter, and the platform
// form of a UTF-8 text. Realised by each platform layer, created through IPlatformFactory.

#include "../CBaseObject.h"
#include "../CRect.h"

#include <cstdint>
#include <list>
#include <string>

namespace qxmgui {

class CDrawContext;
class CString;

// Measures and draws text for a draw context; owned by its platform font.
class IFontPainter {
public:
  virtual ~IFontPainter() = default;
  virtual void drawString(CDrawContext* context, CString* string, const CPoint& point,
                          bool antialias) = 0;
  virtual CCoord getStringWidth(CDrawContext* context, CString* string, bool antialias) = 0;
};

class IPlatformFont : public CBaseObject {
public:
  // A new platform font with one reference, or null when the platform has no such font.
  static IPlatformFont* create(const char* name, CCoord size, int32_t style);
  static bool getAllPlatformFontFamilies(std::list<std::string>& fontFamilyNames);

  virtual double getAscent() const = 0;
  virtual double getDescent() const = 0;
  virtual double getLeading() const = 0;
  virtual double getCapHeight() const = 0;
  virtual IFontPainter* getPainter() = 0;
};

class IPlatformString : public CBaseObject {
public:
  // One reference for the caller; never null when a platform is installed.
  static IPlatformString* createWithUTF8String(const char* utf8String);

  virtual void setUTF8String(const char* utf8String) = 0;
};

} // namespace qxmgui
