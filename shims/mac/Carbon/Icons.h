// Stand-in for Icon Services: icon references of the system icon types the framework asks for
// ('fldr', 'ofld', 'caut', 'stop', 'note', 'docu') and of files and folders (a folder's icon is
// 'fldr', a file's 'docu'). There are no icon images: PlotIconRefInContext draws an icon in the
// largest square that fits the rectangle, centred in it: the alert icons as their signs (a
// yellow warning triangle with "!" for 'caut', a red octagon with "!" for 'stop', a blue disc
// with "i" for 'note'), upright on the screen whatever the context's orientation; the others
// plainly as a square of the icon's colour with a black border. References are counted.
#pragma once
#include "CoreGraphics/CoreGraphics.h"
#include "CoreServices/Files.h"
#include <cstdint>

extern "C" {

typedef struct QxmIconRef* IconRef;
typedef int16_t IconAlignmentType;
typedef int16_t IconTransformType;
typedef uint32_t PlotIconRefFlags;
struct RGBColor;

enum {
  kOnSystemDisk = -32768,
  kAlignAbsoluteCenter = 5,
  kTransformNone = 0,
  noSuchIconErr = -2582
};

OSErr GetIconRef(int16_t vRefNum, OSType creator, OSType iconType, IconRef* theIconRef);
// The stand-in names the file by a file reference (the system call takes an FSSpec).
OSErr GetIconRefFromFile(const FSRef* theFile, IconRef* theIconRef, int16_t* theLabel);
OSErr AcquireIconRef(IconRef theIconRef);
OSErr ReleaseIconRef(IconRef theIconRef);
OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect,
                              IconAlignmentType inAlign, IconTransformType inTransform,
                              const RGBColor* inLabelColor, PlotIconRefFlags inFlags,
                              IconRef inIconRef);
// The icon's type (for tests); 0 for none.
OSType QxmShimIconType(IconRef icon);
// The colour 0xRRGGBB the stand-in plots an icon type in.
uint32_t QxmShimIconColor(OSType type);
// The stand-in's own: the icon of the type in a square of a cairo context's device space
// (the stand-in's alerts draw their icon with it).
void QxmShimPlotIconInCairo(void* cairo, double x, double y, double side, OSType type);
}
