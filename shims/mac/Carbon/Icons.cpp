#include "Carbon/Icons.h"
#include <algorithm>
#include <new>
#include <sys/stat.h>

struct QxmIconRef {
  OSType type;
  int refs;
};

namespace {
constexpr OSType fourCC(const char (&c)[5]) {
  return static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24 |
         static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16 |
         static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8 | static_cast<uint8_t>(c[3]);
}

IconRef make(OSType type) { return new (std::nothrow) QxmIconRef{type, 1}; }
} // namespace

extern "C" {

uint32_t QxmShimIconColor(OSType type) {
  if (type == fourCC("fldr")) return 0x3C78D8;
  if (type == fourCC("ofld")) return 0x8CB4F0;
  if (type == fourCC("caut")) return 0xF0C000;
  if (type == fourCC("stop")) return 0xD01010;
  return 0xF0F0F0; // documents
}

OSErr GetIconRef(int16_t, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (!theIconRef) return -50; // paramErr
  *theIconRef = nullptr;
  const bool known = iconType == fourCC("fldr") || iconType == fourCC("ofld") ||
                     iconType == fourCC("caut") || iconType == fourCC("stop") ||
                     iconType == fourCC("docu");
  if (creator != fourCC("macs") || !known) return noSuchIconErr;
  *theIconRef = make(iconType);
  return *theIconRef ? 0 : -108;
}

OSErr GetIconRefFromFile(const FSRef* theFile, IconRef* theIconRef, int16_t* theLabel) {
  if (!theFile || !theIconRef) return -50;
  *theIconRef = nullptr;
  if (theLabel) *theLabel = 0;
  struct stat st;
  if (stat(theFile->path, &st) != 0) return -43; // fnfErr
  *theIconRef = make(S_ISDIR(st.st_mode) ? fourCC("fldr") : fourCC("docu"));
  return *theIconRef ? 0 : -108;
}

OSErr AcquireIconRef(IconRef theIconRef) {
  if (!theIconRef) return -50;
  ++theIconRef->refs;
  return 0;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (!theIconRef) return -50;
  if (--theIconRef->refs == 0) delete theIconRef;
  return 0;
}

OSType QxmShimIconType(IconRef icon) { return icon ? icon->type : 0; }

OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect, IconAlignmentType,
                              IconTransformType, const RGBColor*, PlotIconRefFlags,
                              IconRef inIconRef) {
  if (!inContext || !inRect || !inIconRef) return -50;
  const CGFloat side = std::min(inRect->size.width, inRect->size.height);
  if (side <= 0) return 0;
  const CGRect square = CGRectMake(inRect->origin.x + (inRect->size.width - side) / 2,
                                   inRect->origin.y + (inRect->size.height - side) / 2, side, side);
  const uint32_t color = QxmShimIconColor(inIconRef->type);
  CGContextSaveGState(inContext);
  CGContextSetRGBFillColor(inContext, (color >> 16 & 255) / 255.0, (color >> 8 & 255) / 255.0,
                           (color & 255) / 255.0, 1);
  CGContextFillRect(inContext, square);
  CGContextSetRGBStrokeColor(inContext, 0, 0, 0, 1);
  CGContextSetLineWidth(inContext, 1);
  CGContextStrokeRect(inContext,
                      CGRectMake(square.origin.x + 0.5, square.origin.y + 0.5, side - 1, side - 1));
  CGContextRestoreGState(inContext);
  return 0;
}
}
